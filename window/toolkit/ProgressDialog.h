#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class BackgroundTask;
class QLabel;
class QProgressBar;
class QPushButton;

// A modal dialog over a BackgroundTask that its caller has started, open until the task has
// finished: a line of text (describe of the last report's done and total), a bar, and a
// Cancel button. Cancel, Escape and the close box ask the task to stop; the dialog then
// stays, its button disabled, until the work has returned. It ends (accepted) only when the
// task has finished, whatever the work's status.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    using Describe = std::function<std::string(int64_t done, int64_t total)>;

    ProgressDialog(BackgroundTask& task, Describe describe, QWidget* parent);

    // Escape and the close box come here: they cancel the task instead of closing.
    void reject() override;

private:
    void Show(int64_t done, int64_t total);

    BackgroundTask& task_;
    Describe describe_;
    QLabel* text_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
