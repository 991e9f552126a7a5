#include "tests/gui/ModalAnswers.h"

#include <QApplication>

ModalAnswers::ModalAnswers(std::vector<std::function<bool(QWidget*)>> steps) : steps_(std::move(steps))
{
    // A zero timer fires only while an event loop runs: inside the modal widget's own.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && next_ < steps_.size() && modal != answered_ && steps_[next_](modal)) {
            answered_ = modal;
            ++next_;
        }
    });
    timer_.start(0);
}
