// Work on a worker thread: its reports and its end reach the window's thread in order, it can
// be cancelled, and the progress dialog follows it until it has ended.
#include "toolkit/BackgroundTask.h"
#include "toolkit/ProgressDialog.h"
#include "toolkit/QtModalPrompts.h"
#include "tests/gui/ModalAnswers.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {
// An upper limit and not a delay: each wait returns as soon as its signal comes, so only a failing
// test takes this long.
constexpr int kPatience = 60000;  // milliseconds

// A gate the work waits at until the test opens it.
class Gate {
public:
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition covers a gate opened before the work gets here, as well as wake-ups
        // without cause. Once open, the gate stays open.
        opened_.wait(lock, [this] { return open_; });
    }
    void Open()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        // Notified after the lock is released, so that the woken thread does not have to wait for
        // the mutex.
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Work that reports done of total, waits at the gate, and then ends as cancelled when it was
// asked to, else with outcome.
BackgroundTask::Work GatedWork(Gate& gate, int64_t done, int64_t total, Status outcome = Status::Ok())
{
    // The gate is held by reference and has to outlive the work; the other values are copied. The
    // report comes before the wait, so a test can see it while the work is held.
    return [&gate, done, total, outcome](const Progress& progress) {
        progress.Report(done, total);
        gate.Wait();
        return progress.Cancelled() ? Status::Failure(StatusCode::Cancelled, "cancelled") : outcome;
    };
}

// Work that runs until it is cancelled.
Status UntilCancelled(const Progress& progress)
{
    while (!progress.Cancelled())
        std::this_thread::yield();
    return Status::Failure(StatusCode::Cancelled, "cancelled");
}

std::string SliceOf(int64_t done, int64_t total)
{
    // done counts finished slices, so the one in progress is the next: 2 of 5 reads "slice 3 of
    // 5".
    return "slice " + std::to_string(done + 1) + " of " + std::to_string(total);
}
}  // namespace

TEST(BackgroundTask, ReportsInOrderThenEndsWithTheWorksStatus)
{
    BackgroundTask task;
    // Both spies are connected before Start, so that not even the earliest signal is missed.
    QSignalSpy reports(&task, &BackgroundTask::progressed);
    QSignalSpy ended(&task, &BackgroundTask::finished);
    std::thread::id workThread;
    task.Start([&workThread](const Progress& progress) {
        workThread = std::this_thread::get_id();
        for (int64_t done = 1; done <= 5; ++done)
            progress.Report(done, 5);
        return Status::Failure("written badly");
    });
    // The end of the work is delivered through this thread's event loop, which first runs in the
    // wait below. Until then the task counts as running, however quickly the work returns.
    EXPECT_TRUE(task.Running());
    ASSERT_TRUE(ended.wait(kPatience));
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_FALSE(task.Running());
    EXPECT_EQ(task.status().message(), "written badly");
    // No reports are merged or dropped, and all five have arrived by the time finished() does.
    ASSERT_EQ(reports.count(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(reports[k], (QList<QVariant>{qint64(k + 1), qint64(5)}));
    EXPECT_EQ(task.done(), 5);
    EXPECT_EQ(task.total(), 5);
    EXPECT_EQ(ended.count(), 1);
}

TEST(BackgroundTask, StartsNothingNewWhileItsWorkRuns)
{
    Gate gate;
    BackgroundTask task;
    QSignalSpy ended(&task, &BackgroundTask::finished);
    task.Start(GatedWork(gate, 0, 0, Status::Failure("first")));
    // The closed gate makes sure that this call meets a running task. The second work is dropped
    // and not queued, so the status stays "first" and finished() comes once.
    task.Start([](const Progress&) { return Status::Failure("second"); });
    gate.Open();
    ASSERT_TRUE(ended.wait(kPatience));
    EXPECT_EQ(task.status().message(), "first");
    // Gives a wrongly sent second finished() the chance to arrive before the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 1);
}

TEST(BackgroundTask, CancelAndWaitEndsWorkThatChecksAndGivesUpOnWorkThatDoesNot)
{
    BackgroundTask checking;
    QSignalSpy checkingEnded(&checking, &BackgroundTask::finished);
    checking.Start(UntilCancelled);
    EXPECT_TRUE(checking.CancelAndWait(std::chrono::milliseconds(kPatience)));
    // The task has ended and has its status right after the blocking wait, with no turn of the
    // event loop in between.
    EXPECT_FALSE(checking.Running());
    EXPECT_EQ(checking.status().code(), StatusCode::Cancelled);
    QCoreApplication::processEvents();
    EXPECT_EQ(checkingEnded.count(), 0);  // waited for: no finished() after

    Gate gate;
    BackgroundTask stuck;
    QSignalSpy stuckEnded(&stuck, &BackgroundTask::finished);
    stuck.Start(GatedWork(gate, 0, 0));
    // The work stands at the gate and cannot look at the cancel request, so the wait gives up
    // after a millisecond and leaves the task running.
    EXPECT_FALSE(stuck.CancelAndWait(1ms));
    EXPECT_TRUE(stuck.Running());
    gate.Open();
    ASSERT_TRUE(stuckEnded.wait(kPatience));
    // The request outlasts the wait that gave up: once past the gate the work sees it and ends as
    // cancelled, this time with finished().
    EXPECT_EQ(stuck.status().code(), StatusCode::Cancelled);
}

TEST(ProgressDialog, ShowsTheLastReportAndStaysAfterCancelUntilTheWorkHasEnded)
{
    Gate gate;
    BackgroundTask task;
    QSignalSpy reported(&task, &BackgroundTask::progressed);
    task.Start(GatedWork(gate, 2, 5));
    ProgressDialog dialog(task, SliceOf, nullptr);
    dialog.show();
    // The report may already have come while the dialog was being shown. Waiting then would be for
    // a second one, which this work never sends.
    if (reported.isEmpty()) {
        ASSERT_TRUE(reported.wait(kPatience));
    }
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), "slice 3 of 5");
    // The bar counts in thousandths: 2 of 5 is 400.
    EXPECT_EQ(dialog.findChild<QProgressBar*>()->value(), 400);

    auto* cancel = dialog.findChild<QPushButton*>();
    ASSERT_EQ(cancel->text(), "Cancel");
    // The button, Escape and closing the window all leave the dialog open, as the work is still
    // held at the gate.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_TRUE(task.Running());

    // The spy can be made this late because the gate still keeps the work from ending.
    QSignalSpy ended(&task, &BackgroundTask::finished);
    gate.Open();
    ASSERT_TRUE(ended.wait(kPatience));
    EXPECT_EQ(task.status().code(), StatusCode::Cancelled);
    EXPECT_FALSE(dialog.isVisible());
    // The dialog's result is the same for cancelled work, so the outcome has to be read from the
    // task's status.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(QtModalPrompts, FollowProgressIsModalUntilTheTaskEndsAndItsCancelCancels)
{
    BackgroundTask task;
    // This work never ends by itself, so FollowProgress can return only if the dialog's button has
    // reached the task.
    task.Start(UntilCancelled);
    QString title;
    // Set up beforehand because FollowProgress blocks until the dialog is done; the answer runs
    // while it does.
    ModalAnswers answers({[&title](QWidget* modal) {
        auto* dialog = qobject_cast<ProgressDialog*>(modal);
        if (dialog == nullptr)
            return false;
        title = dialog->windowTitle();
        dialog->findChild<QPushButton*>()->click();
        return true;
    }});
    QtModalPrompts().FollowProgress(nullptr, task, SliceOf);
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(title, "quarnel");
    EXPECT_FALSE(task.Running());
    EXPECT_EQ(task.status().code(), StatusCode::Cancelled);
}
