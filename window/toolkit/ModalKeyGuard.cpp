/*
 * Filters the whole application's events, noting the time when a modal window other than the
 * guarded one hides, and swallowing key events bound for the guarded window while that time is
 * recent. A later modal close restarts the wait.
 */
#include "toolkit/ModalKeyGuard.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

ModalKeyGuard::ModalKeyGuard(QWidget& window, Clock now) : window_(window), now_(std::move(now))
{
    // On the application: it sees a modal window close, and a key before any widget does.
    qApp->installEventFilter(this);
}

ModalKeyGuard::~ModalKeyGuard()
{
    qApp->removeEventFilter(this);
}

bool ModalKeyGuard::eventFilter(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Hide && receiver->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(receiver);
        if (widget != &window_ && widget->isWindow() && widget->isModal())
            modalClosed_ = now_();
        return false;
    }
    // ShortcutOverride comes ahead of the key press; were it let through, the key could still set
    // off a shortcut.
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    if (!key || !modalClosed_ || !InWindow(receiver))
        return false;
    // A key at exactly 500 ms is still dropped; the first later one clears the time and passes.
    if (now_() - *modalClosed_ > kPatience) {
        modalClosed_.reset();
        return false;
    }
    event->accept();
    return true;
}

bool ModalKeyGuard::InWindow(const QObject* receiver) const
{
    // Qt hands a key to the native window before the focused widget, so both kinds of receiver
    // count.
    if (receiver == window_.windowHandle())
        return true;
    if (!receiver->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(receiver);
    return widget == &window_ || window_.isAncestorOf(widget);
}
