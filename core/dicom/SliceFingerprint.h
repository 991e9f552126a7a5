#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What tells that a slice's file still holds what a scan read from it: the file's size and
// modification time, and a checksum of the values read. A slice replaced by another of the
// same value range, or with its last bytes zeroed, keeps its range but not its checksum.
struct SliceFingerprint {
    int64_t size = -1;      // -1 when the file could not be looked at
    int64_t modified = 0;   // nanoseconds since the epoch
    uint64_t checksum = 0;  // Checksum of what was read (the stored words or the values); 0 when nothing was

    bool operator==(const SliceFingerprint& other) const
    {
        return size == other.size && modified == other.modified && checksum == other.checksum;
    }
    bool operator!=(const SliceFingerprint& other) const { return !(*this == other); }
};

// The size and modification time of the file at path (following links), checksum 0.
SliceFingerprint FileFingerprint(const std::string& path);

// A fast checksum of size bytes (not cryptographic: it tells a changed file, not a forged one).
uint64_t Checksum(const void* data, size_t size);
