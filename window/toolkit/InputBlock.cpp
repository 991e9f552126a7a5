#include "toolkit/InputBlock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {
bool IsUserInput(QEvent::Type type)
{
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
    // On the application, so that it sees every event before any widget does.
    qApp->installEventFilter(this);
}

InputBlock::~InputBlock()
{
    qApp->removeEventFilter(this);
}

bool InputBlock::eventFilter(QObject* receiver, QEvent* event)
{
    if (!receiver->isWidgetType() || !IsUserInput(event->type()))
        return false;
    const QWidget& widget = *static_cast<QWidget*>(receiver);
    if (!Blocks(widget, *event))
        return false;
    event->ignore();
    return true;
}

bool InputBlock::Blocks(const QWidget& receiver, QEvent& event) const
{
    if (&receiver != &window_ && !window_.isAncestorOf(&receiver))
        return false;
    const bool toOpenWidget = std::any_of(open_.begin(), open_.end(), [&receiver](const QWidget* open) {
        return &receiver == open || open->isAncestorOf(&receiver);
    });
    if (toOpenWidget)
        return false;
    return !(event.type() == QEvent::KeyPress && keyPasses_(static_cast<const QKeyEvent&>(event)));
}
