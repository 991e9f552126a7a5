#include "dicom/KeptOpen.h"

#include "dicom/PositionedFileStream.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {
constexpr long long kMostKept = 16384;

// Grows the process's table of open files at once to hold count kept files and those open
// besides them. The kernel grows it by doubling, and while threads share it each growth waits
// for every core to pass a quiescent point (a grace period, milliseconds): growing it step by
// step to ten thousand files on the readers' threads kept them all waiting for a third of their
// time. Taking a descriptor that high, then giving it back, grows it in one step (to a power
// of two).
void ReserveDescriptors(long long count, rlim_t limit)
{
    constexpr long long kBesides = 1024;
    const long long highest =
        limit == RLIM_INFINITY ? count + kBesides : std::min(count + kBesides, static_cast<long long>(limit) - 1);
    const int any = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (any < 0)
        return;
    const int high = fcntl(any, F_DUPFD_CLOEXEC, static_cast<int>(highest));
    if (high >= 0)
        close(high);
    close(any);
}

long long Budget()
{
    static const long long budget = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 0LL;
        if (limit.rlim_cur < limit.rlim_max) {
            rlimit raised = limit;
            raised.rlim_cur = limit.rlim_max;
            if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
                limit = raised;
        }
        const long long most = limit.rlim_cur == RLIM_INFINITY
                                   ? kMostKept
                                   : std::min(static_cast<long long>(limit.rlim_cur / 2), kMostKept);
        ReserveDescriptors(most, limit.rlim_cur);
        return most;
    }();
    return budget;
}

std::atomic<long long> kept{0};

// Holds a file open and its place in the budget.
struct KeptFile {
    std::shared_ptr<const PositionedFile> file;
    ~KeptFile() { kept.fetch_sub(1); }
};
}  // namespace

void ReserveKeptFiles()
{
    Budget();
}

std::shared_ptr<const PositionedFile> KeepOpen(const std::shared_ptr<const PositionedFile>& file)
{
    if (file == nullptr)
        return nullptr;
    if (kept.fetch_add(1) >= Budget()) {
        kept.fetch_sub(1);
        return nullptr;
    }
    const auto holder = std::make_shared<KeptFile>();
    holder->file = file;
    return std::shared_ptr<const PositionedFile>(holder, file.get());
}
