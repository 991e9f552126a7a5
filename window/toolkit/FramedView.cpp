/*
 * Draws the frame and translates raw wheel, key, pointer and menu events into signals, leaving
 * their meaning to the owner. Painting goes the other way, through the stored handler, which may
 * be empty. Between events it keeps only the part of a wheel turn that has not yet made a notch.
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
    // Without tracking, Qt sends moves only while a mouse button is held.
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
    // A one-pixel outline extends one pixel beyond the given size, so the 1 taken off keeps the
    // right and bottom edges inside the widget.
    painter.drawRect(0, 0, width() - 1, height() - 1);
    if (paintHandler_)
        paintHandler_(painter);
}

void FramedView::wheelEvent(QWheelEvent* event)
{
    // With 80 pending, a turn of 80 makes 160: one notch, 40 kept. Division truncates toward zero,
    // so -50 gives no notch and stays pending as -50.
    const int64_t turned = int64_t{pendingWheel_} + event->angleDelta().y();
    const int notches = static_cast<int>(turned / kWheelNotch);
    pendingWheel_ = static_cast<int>(turned % kWheelNotch);
    event->accept();
    if (notches != 0)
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
        // Arrows on the keypad carry KeypadModifier; with Shift, Ctrl or Alt the key goes to the
        // base class instead.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            emit navigationKey(event->key());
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
