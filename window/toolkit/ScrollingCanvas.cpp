/*
 * Scrolls a surface widget by moving it within the dialog. Arrange recomputes the bars, their
 * ranges and the surface's size after construction, a new minimum size or a dialog resize seen by
 * the event filter, and ends in Scroll. Bar movement reaches Scroll through valueChanged, so the
 * bars' values are the only record of the scroll offset.
 */
#include "toolkit/ScrollingCanvas.h"

#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int kStepPixels = 20;  // an arrow click; a wheel notch scrolls three
}  // namespace

ScrollingCanvas::ScrollingCanvas(QWidget& dialog)
    : QObject(&dialog),
      dialog_(dialog),
      surface_(new QWidget(&dialog)),
      across_(new QScrollBar(Qt::Horizontal, &dialog)),
      down_(new QScrollBar(Qt::Vertical, &dialog))
{
    for (QScrollBar* bar : {across_, down_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setSingleStep(kStepPixels);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, &ScrollingCanvas::Scroll);
    }
    // The dialog must already have its intended size here, as this stays the minimum until
    // SetMinimumSize is called.
    surface_->setMinimumSize(dialog.size());
    dialog.installEventFilter(this);
    surface_->installEventFilter(this);
    Arrange();
}

void ScrollingCanvas::SetMinimumSize(QSize size)
{
    surface_->setMinimumSize(size);
    Arrange();
}

bool ScrollingCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &dialog_ && event->type() == QEvent::Resize)
        Arrange();
    // A wheel turned over the surface itself (no control took it) scrolls it.
    if (watched == surface_ && event->type() == QEvent::Wheel && down_->isVisible()) {
        down_->event(event);
        return true;
    }
    return false;
}

void ScrollingCanvas::Arrange()
{
    const QSize area = dialog_.size();
    const QSize minimum = surface_->minimumSize();
    const int barWidth = down_->sizeHint().width();
    const int barHeight = across_->sizeHint().height();
    // A bar takes room from the other direction, which may then need its own bar.
    bool needDown = area.height() < minimum.height();
    bool needAcross = area.width() - (needDown ? barWidth : 0) < minimum.width();
    // With 15-pixel bars, a 400 x 300 dialog and a 410 x 290 minimum, the bar across leaves 285
    // pixels of height, so the bar down is needed too. This pass can add needDown only when
    // needAcross is already true, so no third pass is needed.
    needDown = area.height() - (needAcross ? barHeight : 0) < minimum.height();
    const int shownWidth = area.width() - (needDown ? barWidth : 0);
    const int shownHeight = area.height() - (needAcross ? barHeight : 0);

    down_->setGeometry(shownWidth, 0, barWidth, shownHeight);
    // The range is 0 whenever the bar is not needed, which pulls its value back to 0, so a dialog
    // grown large enough shows the surface unscrolled.
    down_->setRange(0, std::max(0, minimum.height() - shownHeight));
    down_->setPageStep(std::max(1, shownHeight));
    down_->setVisible(needDown);
    across_->setGeometry(0, shownHeight, shownWidth, barHeight);
    across_->setRange(0, std::max(0, minimum.width() - shownWidth));
    across_->setPageStep(std::max(1, shownWidth));
    across_->setVisible(needAcross);
    for (QScrollBar* bar : {across_, down_})
        bar->raise();
    surface_->resize(std::max(shownWidth, minimum.width()), std::max(shownHeight, minimum.height()));
    Scroll();
}

void ScrollingCanvas::Scroll()
{
    surface_->move(-across_->value(), -down_->value());
}
