#include "series/SliceFingerprint.h"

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

uint64_t ValuesChecksum(const float* values, int64_t count)
{
    // Four independent lanes, so that the multiplications do not wait for one another, mixed
    // with the position so that swapped values count too.
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t lanes[4] = {1, 2, 3, 4};
    for (int64_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        uint64_t& lane = lanes[i & 3];
        lane = (lane ^ (bits + (static_cast<uint64_t>(i) << 32))) * kMultiplier;
        lane ^= lane >> 29;
    }
    uint64_t sum = static_cast<uint64_t>(count);
    for (const uint64_t lane : lanes)
        sum = (sum ^ lane) * kMultiplier;
    return sum ^ (sum >> 31);
}
