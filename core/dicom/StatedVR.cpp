#include "dicom/StatedVR.h"

#include <atomic>
#include <cstdint>

namespace {
// One entry per pair of bytes: 0 until looked up, then kKnown with the VR in the low byte.
constexpr uint16_t kKnown = 0x8000;
constexpr uint16_t kStandard = 0x0200;
constexpr uint16_t kExtendedLength = 0x0100;
std::atomic<uint16_t> looked[1 << 16];

uint16_t Entry(char first, char second)
{
    const char name[3] = {first, second, 0};
    const DcmVR stated(name);
    return static_cast<uint16_t>(kKnown | (stated.isStandard() ? kStandard : 0) |
                                 (stated.usesExtendedLengthEncoding() ? kExtendedLength : 0) |
                                 static_cast<uint8_t>(stated.getEVR()));
}
}  // namespace

StatedVR LookUpStatedVR(char first, char second)
{
    static_assert(EVR_UNKNOWN < 256 && EVR_UNKNOWN2B < 256, "a VR fits in the entry's low byte");
    std::atomic<uint16_t>& slot = looked[static_cast<uint8_t>(first) << 8 | static_cast<uint8_t>(second)];
    uint16_t entry = slot.load(std::memory_order_relaxed);
    if (entry == 0) {
        // Threads that meet a pair at once each work out the same entry.
        entry = Entry(first, second);
        slot.store(entry, std::memory_order_relaxed);
    }
    return {static_cast<DcmEVR>(entry & 0xFF), (entry & kStandard) != 0, (entry & kExtendedLength) != 0};
}
