/*
 * Carries one work function to a std::thread and its results back as calls queued to this object's
 * thread. Start numbers the run and launches the worker, whose reports and return are posted to
 * OnReport and OnWorkReturned with that number. A run ends through OnWorkReturned or
 * CancelAndWait, and both go through Join, which clears running_.
 */
#include "toolkit/BackgroundTask.h"

#include <utility>

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent) {}

BackgroundTask::~BackgroundTask()
{
    if (worker_.joinable()) {
        cancel_ = true;
        worker_.join();
    }
}

void BackgroundTask::Start(Work work)
{
    if (running_)
        return;
    // running_ is false only once the earlier worker has been joined, so no thread shares these
    // fields here, and worker_ may be assigned without std::terminate.
    running_ = true;
    cancel_ = false;
    workReturned_ = false;
    done_ = 0;
    total_ = 0;
    const uint64_t run = ++run_;
    worker_ = std::thread([this, run, work = std::move(work)] {
        Progress progress;
        progress.cancel = &cancel_;
        progress.report = [this, run](int64_t done, int64_t total) {
            QMetaObject::invokeMethod(this, [this, run, done, total] { OnReport(run, done, total); },
                                      Qt::QueuedConnection);
        };
        Status status = work(progress);
        {
            // Set under the mutex so that CancelAndWait cannot miss the wake-up between testing
            // workReturned_ and going to sleep.
            const std::lock_guard<std::mutex> lock(mutex_);
            status_ = std::move(status);
            workReturned_ = true;
        }
        returned_.notify_all();
        QMetaObject::invokeMethod(this, [this, run] { OnWorkReturned(run); }, Qt::QueuedConnection);
    });
}

void BackgroundTask::Cancel()
{
    cancel_ = true;
}

bool BackgroundTask::CancelAndWait(std::chrono::milliseconds limit)
{
    if (!running_)
        return true;
    Cancel();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!returned_.wait_for(lock, limit, [this] { return workReturned_; }))
            return false;
    }
    Join();
    return true;
}

void BackgroundTask::OnReport(uint64_t run, int64_t done, int64_t total)
{
    if (run != run_ || !running_)
        return;
    done_ = done;
    total_ = total;
    emit progressed(done, total);
}

void BackgroundTask::OnWorkReturned(uint64_t run)
{
    // After CancelAndWait has joined the worker, its queued call still arrives; a second join
    // would throw.
    if (run != run_ || !running_)
        return;
    Join();
    emit finished();
}

void BackgroundTask::Join()
{
    // The work has returned: only the worker's last steps are left to wait for.
    worker_.join();
    running_ = false;
}
