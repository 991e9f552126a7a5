#include "dicom/SliceFingerprint.h"

#include "cpu/VectorClones.h"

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

WITH_VECTOR_CLONES uint64_t Checksum(const void* data, size_t size)
{
    // Fletcher's two sums over the bytes taken 32 bits at a time, in two sets of lanes: the
    // first adds every unit, the second every unit weighted by its place, so that changed,
    // zeroed and swapped values count. The high half of a unit is folded onto the low one
    // first, so that values that differ in their sign alone, swapped an even number of places
    // apart, count too.
    const auto* bytes = static_cast<const unsigned char*>(data);
    Lanes sums[2] = {};
    Lanes weighted[2] = {};
    constexpr size_t kStep = 2 * sizeof(Lanes);
    size_t at = 0;
    for (; at + kStep <= size; at += kStep) {
        for (int set = 0; set < 2; ++set) {
            Lanes units;
            std::memcpy(&units, bytes + at + set * sizeof(Lanes), sizeof units);
            sums[set] += units ^ (units >> 16);
            weighted[set] += sums[set];
        }
    }
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    constexpr int kLaneCount = sizeof(Lanes) / sizeof(uint32_t);
    uint64_t mixed = static_cast<uint64_t>(size);
    for (int set = 0; set < 2; ++set) {
        for (int lane = 0; lane < kLaneCount; ++lane) {
            mixed = (mixed ^ sums[set][lane]) * kMultiplier;
            mixed = (mixed ^ weighted[set][lane]) * kMultiplier;
        }
    }
    // The bytes past the last whole step.
    for (; at < size; ++at)
        mixed = (mixed ^ (bytes[at] + (static_cast<uint64_t>(at) << 32))) * kMultiplier;
    return mixed ^ (mixed >> 31);
}
