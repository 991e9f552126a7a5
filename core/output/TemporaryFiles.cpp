#include "output/TemporaryFiles.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <new>

namespace {
// A slot's life: Free -> Filling (its path being copied in) -> Listed -> Free, or
// Listed -> Unlinking -> Free when a signal handler takes it first. Only Listed slots are
// read by the handler, and nobody refills a slot while the handler reads it.
enum SlotState : int { Free, Filling, Listed, Unlinking };

struct Slot {
    std::atomic<int> state{Free};
    char path[TemporaryFiles::kPathBytes];
};

// The table: a chain of blocks of kSlots, the first static, each further one allocated by Add
// when every slot before it is taken, linked once and never freed, so that a handler can walk
// the chain at any moment without a lock.
struct Block {
    Slot slots[TemporaryFiles::kSlots];
    std::atomic<Block*> next{nullptr};
};

Block first;

// The Creations under way, and whether EndAll has begun; sequentially consistent, so that a
// Creation and EndAll beginning at once cannot both miss the other.
std::atomic<int> creating{0};
std::atomic<bool> ending{false};

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may use only lock-free atomics");
static_assert(std::atomic<Block*>::is_always_lock_free, "a signal handler may use only lock-free atomics");

// The block after block, made when there is none yet; null when its memory cannot be had.
Block* NextBlock(Block& block)
{
    Block* next = block.next.load();
    if (next != nullptr)
        return next;
    Block* made = new (std::nothrow) Block;
    if (made == nullptr)
        return nullptr;
    if (!block.next.compare_exchange_strong(next, made)) {
        delete made;  // another thread linked one first: next is it
        return next;
    }
    return made;
}

Slot* SlotAt(int id)
{
    Block* block = &first;
    for (int skipped = id / TemporaryFiles::kSlots; block != nullptr && skipped > 0; --skipped)
        block = block->next.load();
    return block == nullptr ? nullptr : &block->slots[id % TemporaryFiles::kSlots];
}
}  // namespace

int TemporaryFiles::Add(const char* path)
{
    const size_t length = std::strlen(path);
    if (length >= static_cast<size_t>(kPathBytes))
        return -1;
    int base = 0;
    for (Block* block = &first; block != nullptr; block = NextBlock(*block), base += kSlots) {
        for (int slot = 0; slot < kSlots; ++slot) {
            int expected = Free;
            if (!block->slots[slot].state.compare_exchange_strong(expected, Filling))
                continue;
            std::memcpy(block->slots[slot].path, path, length + 1);
            block->slots[slot].state.store(Listed);
            return base + slot;
        }
    }
    return -1;
}

void TemporaryFiles::Remove(int id)
{
    Slot* slot = id < 0 ? nullptr : SlotAt(id);
    if (slot == nullptr)
        return;
    // A handler unlinking this slot frees it itself.
    int expected = Listed;
    slot->state.compare_exchange_strong(expected, Free);
}

TemporaryFiles::Creation::Creation()
{
    sigset_t block;
    sigemptyset(&block);
    for (int signal : kEndingSignals)
        sigaddset(&block, signal);
    pthread_sigmask(SIG_BLOCK, &block, &blocked_);
    creating.fetch_add(1);
    allowed_ = !ending.load();
}

TemporaryFiles::Creation::~Creation()
{
    creating.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &blocked_, nullptr);
}

void TemporaryFiles::EndAll()
{
    ending.store(true);
    // A Creation on another thread takes two system calls; a thread stopped meanwhile (a
    // debugger) is not waited for longer than a second.
    const timespec pause = {0, 1000000};
    for (int waited = 0; creating.load() > 0 && waited < 1000; ++waited)
        nanosleep(&pause, nullptr);
    UnlinkAll();
}

void TemporaryFiles::UnlinkAll()
{
    for (Block* block = &first; block != nullptr; block = block->next.load()) {
        for (Slot& slot : block->slots) {
            int expected = Listed;
            if (!slot.state.compare_exchange_strong(expected, Unlinking))
                continue;
            unlink(slot.path);
            slot.state.store(Free);
        }
    }
}
