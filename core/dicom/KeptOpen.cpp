#include "dicom/KeptOpen.h"

#include "dicom/PositionedFileStream.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>

namespace {
constexpr long long kMostKept = 16384;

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
        if (limit.rlim_cur == RLIM_INFINITY)
            return kMostKept;
        return std::min(static_cast<long long>(limit.rlim_cur / 2), kMostKept);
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
