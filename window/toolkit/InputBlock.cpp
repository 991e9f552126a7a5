/*
 * Filters the whole application's events for as long as the object lives and swallows user input
 * aimed at one window. The constructor installs the filter and the destructor removes it, so the
 * block follows the object's scope. eventFilter sees the same input twice, first at the native
 * window and then at a widget, and decides each time with IsOpen and KeyPasses. The window and the
 * open widgets are held by reference and pointer, so they must outlive this object.
 */
#include "toolkit/InputBlock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointerEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {
bool IsUserInput(QEvent::Type type)
{
    // Paint, timer, resize and other events are not listed, so the blocked window goes on
    // redrawing.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}
}  // namespace

InputBlock::InputBlock(QWidget& window, std::vector<QWidget*> open, std::function<bool(const QKeyEvent&)> keyPasses)
    : window_(window), open_(std::move(open)), keyPasses_(std::move(keyPasses))
{
    // On the application, so that it sees every event before any window or widget does.
    qApp->installEventFilter(this);
}

InputBlock::~InputBlock()
{
    qApp->removeEventFilter(this);
}

bool InputBlock::eventFilter(QObject* receiver, QEvent* event)
{
    if (!IsUserInput(event->type()))
        return false;
    bool blocked = false;
    if (receiver->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(receiver);
        // isAncestorOf stops at window boundaries, so a dialog owned by the window still gets its
        // input.
        blocked = (widget == &window_ || window_.isAncestorOf(widget)) && !IsOpen(widget) && !KeyPasses(*event);
    } else if (receiver == window_.windowHandle()) {
        // The window system's input reaches the window first, before Qt hands it to a widget
        // (and a click moves the focus): stopped here, it does nothing at all.
        blocked = !IsOpen(WidgetUnder(*event)) && !KeyPasses(*event);
    }
    // Returning true ends delivery; ignoring the event as well marks it as not accepted for
    // whoever sent it.
    if (blocked)
        event->ignore();
    return blocked;
}

bool InputBlock::IsOpen(const QWidget* widget) const
{
    return widget != nullptr && std::any_of(open_.begin(), open_.end(), [widget](const QWidget* open) {
               return widget == open || open->isAncestorOf(widget);
           });
}

bool InputBlock::KeyPasses(const QEvent& event) const
{
    // Only presses are put to keyPasses_, which must not be empty. One press may be asked about at
    // the window and again at a widget, so the answer should not change in between.
    return event.type() == QEvent::KeyPress && keyPasses_(static_cast<const QKeyEvent&>(event));
}

const QWidget* InputBlock::WidgetUnder(const QEvent& event) const
{
    if (!event.isPointerEvent())
        return nullptr;
    const auto& pointer = static_cast<const QPointerEvent&>(event);
    if (pointer.pointCount() == 0)
        return nullptr;
    // Null where no child lies under the point, which IsOpen counts as not open.
    return window_.childAt(pointer.points().constFirst().position().toPoint());
}
