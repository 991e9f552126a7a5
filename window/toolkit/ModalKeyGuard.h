#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// Keys meant for a modal dialog that has just closed (an Escape to cancel a progress that
// finished a moment before, an Enter for a box already gone) must not reach the window under
// it, where Enter and Escape end the program. While it lives, every key pressed or released in
// window within patience after a modal window of the application was hidden is dropped, neither
// acted on nor kept for later. now is the clock it reads (tests give their own).
class ModalKeyGuard : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kPatience{500};

    explicit ModalKeyGuard(QWidget& window, Clock now = std::chrono::steady_clock::now);
    ~ModalKeyGuard() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool InWindow(const QObject* receiver) const;

    QWidget& window_;
    Clock now_;
    std::optional<std::chrono::steady_clock::time_point> modalClosed_;
};
