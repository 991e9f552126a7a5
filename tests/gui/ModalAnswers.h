#pragma once

#include <QString>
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

// The step that answers the real save dialog as a user does: its file-type box moved down
// picked times from the first (with the keys), the type then shown checked against
// expectedType when one is given, name typed and the dialog accepted.
std::function<bool(QWidget*)> SaveDialogStep(const QString& name, int picked, const char* expectedType = nullptr);
