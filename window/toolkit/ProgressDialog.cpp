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
      m_task(task), m_describe(std::move(describe))
{
    setMinimumWidth(kMinimumWidth);
    m_text = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_text);
    column->addWidget(m_bar);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &ProgressDialog::reject);
    connect(&m_task, &BackgroundTask::progressed, this, &ProgressDialog::Show);
    connect(&m_task, &BackgroundTask::finished, this, &QDialog::accept);
    Show(m_task.done(), m_task.total());
}

void ProgressDialog::reject()
{
    m_task.Cancel();
    m_cancel->setEnabled(false);
}

void ProgressDialog::Show(int64_t done, int64_t total)
{
    m_text->setText(QString::fromStdString(m_describe(done, total)));
    m_bar->setValue(ProgressFill(kBarSteps, done, total));
}
