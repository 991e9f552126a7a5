/*
 * A zero timer polls for the active modal widget and offers it to the pending step, so a test's
 * answers run inside the modal loop that blocks the test itself.
 */
#include "tests/gui/ModalAnswers.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>

#include <gtest/gtest.h>

ModalAnswers::ModalAnswers(std::vector<std::function<bool(QWidget*)>> steps) : steps_(std::move(steps))
{
    // A zero timer fires only while an event loop runs: inside the modal widget's own.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        // A step that returns false stays pending and is offered again at the next tick; answered_
        // keeps the following step from being handed the widget just answered.
        if (modal != nullptr && next_ < steps_.size() && modal != answered_ && steps_[next_](modal)) {
            answered_ = modal;
            ++next_;
        }
    });
    timer_.start(0);
}

std::function<bool(QWidget*)> SaveDialogStep(const QString& name, int picked, const char* expectedType)
{
    return [name, picked, expectedType](QWidget* modal) {
        auto* save = qobject_cast<QFileDialog*>(modal);
        auto* types = modal->findChild<QComboBox*>("fileTypeCombo");
        if (save == nullptr || types == nullptr)
            return false;
        EXPECT_EQ(types->currentIndex(), 0);
        types->setFocus();
        for (int k = 0; k < picked; ++k)
            QTest::keyClick(types, Qt::Key_Down);
        if (expectedType != nullptr)
            EXPECT_EQ(types->currentText().toStdString(), expectedType);
        save->selectFile(name);
        // accept is protected in QFileDialog but public in QDialog; being virtual, the call still
        // runs the file dialog's own.
        static_cast<QDialog*>(save)->accept();
        return true;
    };
}
