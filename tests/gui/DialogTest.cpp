// The main dialog itself: template 102, sizing, focus, and the ways it ends.
#include "resources/MainDialogTemplate.h"
#include "toolkit/DialogGrowth.h"
#include "toolkit/DialogUnits.h"
#include "tests/gui/DialogFixture.h"
#include "tests/gui/TemplateControls.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
using DialogTest = DialogFixture;
}  // namespace

TEST_F(DialogTest, HasEveryControlOfTemplate102ByIdWithItsKindAndText)
{
    const DialogTemplate& layout = MainDialogTemplate();
    ASSERT_EQ(layout.controls.size(), 29u);
    ExpectTemplateControls(layout, [&](int id) { return dialog->control(id); });
    EXPECT_EQ(dialog->control(1013), dialog->control(1014));
    EXPECT_EQ(dialog->control(1025), dialog->control(1024));
    EXPECT_EQ(dialog->control(1010), nullptr);
    EXPECT_EQ(text(1000), "line1\nline2");
    EXPECT_EQ(dialog->windowTitle(), "Drop A Folder Containing DCMs");
}

TEST_F(DialogTest, StartsAtTheCornerWithA700PixelViewAndGrowsToHoldIt)
{
    const DialogTemplate& layout = MainDialogTemplate();
    const DialogUnits units = DialogUnits::ForFont(dialog->font());
    const QRect viewPlace = units.ToPixels(28, 57, 361, 311);
    Show();
    QWidget* view = dialog->control(1027);
    EXPECT_EQ(view->geometry(), QRect(viewPlace.topLeft(), QSize(700, 700)));
    EXPECT_EQ(view->devicePixelRatioF(), 1.0);
    const DialogSize grown = GrownDialogSize(units.ToPixelsX(layout.width), units.ToPixelsY(layout.height),
                                             viewPlace.left(), viewPlace.top());
    EXPECT_EQ(dialog->size(), QSize(grown.width, grown.height));
    EXPECT_EQ(dialog->pos(), QPoint(0, 0));
}

TEST_F(DialogTest, TabVisitsTheTabStopsInTemplateOrderButNeverTheHiddenButton)
{
    Show();
    QWidget* hidden = dialog->control(1029);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->focusPolicy(), Qt::NoFocus);

    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    const std::vector<int> tabStops = {1002, 1001, 1004, 1003, 1008, 1007, 1014,
                                       1015, 1017, 1019, 1022, 1024, 1011, 1028};
    EXPECT_EQ(QApplication::focusWidget(), dialog->control(1002));
    for (size_t k = 1; k <= tabStops.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog->control(tabStops[k % tabStops.size()])) << k;
    }
}

TEST_F(DialogTest, EnterInAnEditOrSliderAcceptsAndEscapeRejects)
{
    struct Case {
        int focus;
        Qt::Key key;
        QDialog::DialogCode result;
    };
    const Case cases[] = {
        {1014, Qt::Key_Return, QDialog::Accepted}, {1024, Qt::Key_Enter, QDialog::Accepted},
        {1001, Qt::Key_Return, QDialog::Accepted}, {1004, Qt::Key_Return, QDialog::Accepted},
        {1002, Qt::Key_Return, QDialog::Accepted}, {1002, Qt::Key_Escape, QDialog::Rejected},
        {1003, Qt::Key_Escape, QDialog::Rejected}, {1017, Qt::Key_Escape, QDialog::Rejected},
        {1011, Qt::Key_Escape, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        dialog.reset();
        dialog = std::make_unique<CQuarnelDlg>(prompts);
        Show();
        dialog->setResult(-1);
        dialog->control(c.focus)->setFocus();
        QTest::keyClick(dialog->control(c.focus), c.key);
        EXPECT_EQ(dialog->result(), c.result);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(DialogTest, EnterOnAFocusedButtonClicksIt)
{
    Show();
    auto* exportButton = qobject_cast<QPushButton*>(dialog->control(1011));
    QSignalSpy clicks(exportButton, &QPushButton::clicked);
    exportButton->setFocus();
    QTest::keyClick(exportButton, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(dialog->isVisible());

    QWidget* quit = dialog->control(1028);
    quit->setFocus();
    EXPECT_EXIT(QTest::keyClick(quit, Qt::Key_Return), ::testing::ExitedWithCode(0), "");
}

TEST_F(DialogTest, QuitEndsTheProcessWithStatusZero)
{
    Show();
    EXPECT_EXIT(qobject_cast<QPushButton*>(dialog->control(1028))->click(), ::testing::ExitedWithCode(0), "");
}
