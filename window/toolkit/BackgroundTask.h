#pragma once

#include "report/Progress.h"
#include "report/Status.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// Runs one piece of work at a time on a worker thread of its own, so that the window goes on
// painting and answering while it lasts. The work gets a Progress: its reports reach the
// window's thread as progressed(done, total), in the order made, and Cancel sets the flag it
// checks. Once the work has returned, the worker is joined on the window's thread, status()
// holds what it returned, and finished() is emitted there.
// Everything but the work itself runs on the thread that made this object.
class BackgroundTask : public QObject {
    Q_OBJECT
public:
    using Work = std::function<Status(const Progress& progress)>;

    explicit BackgroundTask(QObject* parent = nullptr);
    // Work still running is cancelled and waited for, however long it takes.
    ~BackgroundTask() override;

    // Starts work on a new worker; does nothing while earlier work is running.
    void Start(Work work);
    // From Start until just before finished() is emitted.
    bool Running() const { return running_; }
    // The last report: units done and their total; both 0 until the first report of a run.
    int64_t done() const { return done_; }
    int64_t total() const { return total_; }
    // What the work returned; valid from finished() on.
    const Status& status() const { return status_; }

    // Asks the running work to stop; it ends at its next check of the flag.
    void Cancel();
    // Cancel, then waits at most limit for the work to return. True when no work is left
    // running: the worker has then been joined and finished() will not be emitted for it.
    bool CancelAndWait(std::chrono::milliseconds limit);

signals:
    void progressed(qint64 done, qint64 total);
    void finished();

private:
    void OnReport(uint64_t run, int64_t done, int64_t total);
    void OnWorkReturned(uint64_t run);
    void Join();

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::condition_variable returned_;
    bool workReturned_ = false;  // guarded by mutex_
    Status status_;              // written by the worker before workReturned_, read after the join
    bool running_ = false;
    uint64_t run_ = 0;  // counts Start calls: reports of a run that was waited for are dropped
    int64_t done_ = 0;
    int64_t total_ = 0;
};
