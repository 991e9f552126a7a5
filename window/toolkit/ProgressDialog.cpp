/*
 * Shows a running task's progress and closes when the task says it has finished. The task's
 * signals drive it: progressed refreshes the text and bar through Show, and finished accepts the
 * dialog. Cancelling only sets the task's flag, so closing still waits for finished.
 */
#include "toolkit/ProgressDialog.h"

#include "toolkit/BackgroundTask.h"
#include "toolkit/ProgressPainter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// The bar's steps; the task's counts are scaled to them.
constexpr int kBarSteps = 1000;
constexpr int kMinimumWidth = 320;
}  // namespace

ProgressDialog::ProgressDialog(BackgroundTask& task, Describe describe, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      task_(task), describe_(std::move(describe))
{
    setMinimumWidth(kMinimumWidth);
    text_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kBarSteps);
    bar_->setTextVisible(false);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    // Keeps Enter from pressing Cancel, which a dialog's auto-default button would allow.
    cancel_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(text_);
    column->addWidget(bar_);
    column->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::reject);
    connect(&task_, &BackgroundTask::progressed, this, &ProgressDialog::Show);
    // The task emits finished from its event loop, so the dialog must be built before control
    // returns there after Start; otherwise the signal is missed and the dialog stays open.
    connect(&task_, &BackgroundTask::finished, this, &QDialog::accept);
    // Shows reports that came before the connections; describe is therefore called during
    // construction already.
    Show(task_.done(), task_.total());
}

void ProgressDialog::reject()
{
    task_.Cancel();
    cancel_->setEnabled(false);
}

void ProgressDialog::Show(int64_t done, int64_t total)
{
    text_->setText(QString::fromStdString(describe_(done, total)));
    bar_->setValue(ProgressFill(kBarSteps, done, total));
}
