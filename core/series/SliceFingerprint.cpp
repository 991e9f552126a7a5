#include "series/SliceFingerprint.h"

#include "cpu/Avx2Clone.h"

#include <sys/stat.h>

#include <cstring>

SliceFingerprint FileFingerprint(const std::string& path)
{
    SliceFingerprint fingerprint;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return fingerprint;
    fingerprint.size = static_cast<int64_t>(status.st_size);
    fingerprint.modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return fingerprint;
}

namespace {
// Eight 32-bit lanes, in one vector register where the processor has them.
typedef uint32_t Lanes __attribute__((vector_size(32)));
}  // namespace

WITH_AVX2_CLONE uint64_t ValuesChecksum(const float* values, int64_t count)
{
    // Fletcher's two sums over the values' bits, in two sets of lanes: the first adds every
    // value, the second every value weighted by its place, so that changed, zeroed and swapped
    // values count. The high half is folded onto the low one first, so that values that
    // differ in their sign alone, swapped an even number of places apart, count too.
    Lanes sums[2] = {};
    Lanes weighted[2] = {};
    constexpr int64_t kStep = 2 * sizeof(Lanes) / sizeof(float);
    int64_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        for (int set = 0; set < 2; ++set) {
            Lanes bits;
            std::memcpy(&bits, values + i + set * (kStep / 2), sizeof bits);
            sums[set] += bits ^ (bits >> 16);
            weighted[set] += sums[set];
        }
    }
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t mixed = static_cast<uint64_t>(count);
    for (int set = 0; set < 2; ++set) {
        for (int lane = 0; lane < kStep / 2; ++lane) {
            mixed = (mixed ^ sums[set][lane]) * kMultiplier;
            mixed = (mixed ^ weighted[set][lane]) * kMultiplier;
        }
    }
    // The values past the last whole step.
    for (; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        mixed = (mixed ^ (bits + (static_cast<uint64_t>(i) << 32))) * kMultiplier;
    }
    return mixed ^ (mixed >> 31);
}
