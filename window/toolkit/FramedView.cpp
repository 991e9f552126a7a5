/*
 * Turns Qt's input events into signals and leaves what they mean to the owner, drawing nothing
 * itself but the frame. Wheel turns build up in one of two remainders, picked by Ctrl, until they
 * make a notch. Keys are taken just with the modifiers their group allows, and others go on to
 * QWidget. Mouse and leave events are signalled first and then still given to QWidget.
 */
#include "toolkit/FramedView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdint>
#include <utility>

namespace {
constexpr int kWheelNotch = 120;
}

FramedView::FramedView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves would arrive only while a button is held, and pointerMoved would
    // miss plain hovering.
    setMouseTracking(true);
}

void FramedView::SetPaintHandler(std::function<void(QPainter&)> handler)
{
    paintHandler_ = std::move(handler);
}

void FramedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges at x + width and y + height, so the full
    // size would put them outside the widget.
    painter.drawRect(0, 0, width() - 1, height() - 1);
    if (paintHandler_)
        paintHandler_(painter);
}

void FramedView::wheelEvent(QWheelEvent* event)
{
    const bool zoom = event->modifiers() & Qt::ControlModifier;
    int& pending = zoom ? pendingZoom_ : pendingWheel_;
    // Division truncates toward zero and the remainder keeps its sign: 100 pending plus 50 gives
    // one notch and leaves 30, while -100 and -50 give -1 and leave -30. Turning back therefore
    // first uses up the remainder.
    const int64_t turned = int64_t{pending} + event->angleDelta().y();
    const int notches = static_cast<int>(turned / kWheelNotch);
    pending = static_cast<int>(turned % kWheelNotch);
    event->accept();
    if (notches == 0)
        return;
    if (zoom)
        emit zoomTurned(notches, event->position().toPoint());
    else
        emit wheelTurned(notches);
}

void FramedView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Keys on the numeric pad carry KeypadModifier, so they count as plain; the exact
        // comparison turns away Shift, Ctrl and other combinations.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            emit navigationKey(event->key());
            return;
        }
        break;
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
    case Qt::Key_0:
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_S:
        // Shift makes "+" on many keyboards; Ctrl and Alt are others' keys.
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            event->accept();
            emit viewKey(event->key());
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void FramedView::mouseMoveEvent(QMouseEvent* event)
{
    emit pointerMoved(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void FramedView::mousePressEvent(QMouseEvent* event)
{
    emit buttonPressed(event->position().toPoint(), event->button());
    QWidget::mousePressEvent(event);
}

void FramedView::mouseReleaseEvent(QMouseEvent* event)
{
    emit buttonReleased(event->position().toPoint(), event->button());
    QWidget::mouseReleaseEvent(event);
}

void FramedView::leaveEvent(QEvent* event)
{
    emit pointerLeft();
    QWidget::leaveEvent(event);
}

void FramedView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    emit menuRequested(event->globalPos());
}
