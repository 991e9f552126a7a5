#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

// While it lives, the user's input to window and everything on it is dropped as it arrives,
// neither acted on nor kept for later: mouse buttons, moves and the wheel, keys, drags and
// drops, touch and tablet input. Two kinds still pass: any input to the widgets named open
// (with their children), and the key presses that keyPasses accepts, which then take their
// usual way. Other windows are not touched.
class InputBlock : public QObject {
    Q_OBJECT
public:
    InputBlock(QWidget& window, std::vector<QWidget*> open, std::function<bool(const QKeyEvent&)> keyPasses);
    ~InputBlock() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool IsOpen(const QWidget* widget) const;
    bool KeyPasses(const QEvent& event) const;
    // The widget of window under a pointer event's first point; null for other events.
    const QWidget* WidgetUnder(const QEvent& event) const;

    QWidget& window_;
    std::vector<QWidget*> open_;
    std::function<bool(const QKeyEvent&)> keyPasses_;
};
