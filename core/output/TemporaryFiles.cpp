#include "output/TemporaryFiles.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {
// A slot's life: Free -> Filling (its path being copied in) -> Listed -> Free, or
// Listed -> Unlinking -> Free when a signal handler takes it first. Only Listed slots are
// read by the handler, and nobody refills a slot while the handler reads it.
enum SlotState : int { Free, Filling, Listed, Unlinking };

struct Slot {
    std::atomic<int> state{Free};
    char path[TemporaryFiles::kPathBytes];
};

Slot slots[TemporaryFiles::kSlots];

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may use only lock-free atomics");
}  // namespace

int TemporaryFiles::Add(const char* path)
{
    const size_t length = std::strlen(path);
    if (length >= static_cast<size_t>(kPathBytes))
        return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        int expected = Free;
        if (!slots[slot].state.compare_exchange_strong(expected, Filling))
            continue;
        std::memcpy(slots[slot].path, path, length + 1);
        slots[slot].state.store(Listed);
        return slot;
    }
    return -1;
}

void TemporaryFiles::Remove(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // A handler unlinking this slot frees it itself.
    int expected = Listed;
    slots[slot].state.compare_exchange_strong(expected, Free);
}

void TemporaryFiles::UnlinkAll()
{
    for (Slot& slot : slots) {
        int expected = Listed;
        if (!slot.state.compare_exchange_strong(expected, Unlinking))
            continue;
        unlink(slot.path);
        slot.state.store(Free);
    }
}
