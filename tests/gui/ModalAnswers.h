#pragma once

#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

// Answers the modal widgets that come up while it lives, one step each, in order: a step is
// offered the active modal widget and returns whether it answered it. For the program's own
// modal loops (exec), which a test cannot drive from outside.
class ModalAnswers {
public:
    explicit ModalAnswers(std::vector<std::function<bool(QWidget*)>> steps);
    size_t answered() const { return next_; }

private:
    std::vector<std::function<bool(QWidget*)>> steps_;
    size_t next_ = 0;
    QWidget* answered_ = nullptr;
    QTimer timer_;
};
