// The export size dialog on its own: template 130, what it shows as it opens, how the
// counts and the text follow the slider, the flip box, and the ways it ends.
#include "resources/ExportDataSizeControls.h"
#include "resources/ExportDataSizeTemplate.h"
#include "resources/MainDialogControls.h"
#include "tests/gui/ModalAnswers.h"
#include "tests/gui/RecordingPrompts.h"
#include "tests/gui/TemplateControls.h"
#include "tests/support/StderrCapture.h"
#include "TExportDataSizeDlg.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/QtModalPrompts.h"
#include "toolkit/SliderControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {
using User = std::function<void(TExportDataSizeDlg&)>;

SliderControl* Slider(TExportDataSizeDlg& dialog)
{
    return dialog.control<SliderControl>(ResolutionSliderId);
}

QCheckBox* FlipBox(TExportDataSizeDlg& dialog)
{
    return dialog.control<QCheckBox>(FlipStackOrderCheckId);
}

QString Text(TExportDataSizeDlg& dialog)
{
    return dialog.control<QLabel>(ResolutionTextId)->text();
}

// Grabs the thumb, drags it to position and lets go, as the mouse does.
void DragTo(QSlider* slider, int position)
{
    // While the slider is down, a new position also emits sliderMoved, which a plain setValue()
    // would not do; letting go commits the position even if tracking is off.
    slider->setSliderDown(true);
    slider->setSliderPosition(position);
    slider->setSliderDown(false);
}

// Runs dialog as the export does, through the test double: user acts on its real controls
// and ends it. Returns whether it ended with OK.
bool RunModally(TExportDataSizeDlg& dialog, const User& user)
{
    RecordingPrompts prompts;
    // The script ignores the QDialog it is handed and passes on the same object under its own
    // type, so that user can reach its members.
    prompts.modalScript = [&](QDialog&) { user(dialog); };
    return prompts.RunModal(dialog);
}

// Has the signature of User, so it can stand in a case table as a way to end the dialog.
void PressOk(TExportDataSizeDlg& dialog)
{
    QTest::mouseClick(dialog.control(ExportSizeOkButtonId), Qt::LeftButton);
}
}  // namespace

TEST(ExportDataSizeDlg, IsTemplate130WithItsControlsInPlace)
{
    TExportDataSizeDlg dialog(512, 512, 200);
    const DialogTemplate& layout = ExportDataSizeTemplate();
    ASSERT_EQ(layout.controls.size(), 4u);
    ExpectTemplateControls(dialog, layout);
    EXPECT_EQ(dialog.control(SliceViewId), nullptr);  // the main window's
    EXPECT_EQ(dialog.windowTitle(), "Export Data Size");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    const DialogUnits units = DialogUnits::ForFont(dialog.font());
    EXPECT_EQ(dialog.size(), QSize(units.ToPixelsX(172), units.ToPixelsY(74)));
    // Equal limits mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // Tab order is template order.
    EXPECT_EQ(dialog.control(ExportSizeOkButtonId)->nextInFocusChain(), dialog.control(ResolutionSliderId));
}

TEST(ExportDataSizeDlg, OpensAtFullResolutionWithFlipOffAndPrintsTheCountsOnce)
{
    TExportDataSizeDlg dialog(512, 512, 200);
    // Before the first showing the label still has its template text and the counts are 0; the
    // real values are set as the dialog opens.
    EXPECT_EQ(Text(dialog), "Static");
    EXPECT_EQ(dialog.m_outResX, 0);
    StderrCapture console;
    const bool accepted = RunModally(dialog, [](TExportDataSizeDlg& shown) {
        // The lower end is a fifth of the full X count, rounded down: 512 / 5 gives 102.
        EXPECT_EQ(Slider(shown)->minimum(), 102);
        EXPECT_EQ(Slider(shown)->maximum(), 512);
        EXPECT_EQ(Slider(shown)->Position(), 512);
        // The size counts two bytes per voxel in units of 1024 * 1024 bytes: 512 * 512 * 200 * 2 =
        // 104857600 bytes, exactly 100.0.
        EXPECT_EQ(Text(shown), "Resolution(512, 512 200), file Size 100.0 Mbyte");
        EXPECT_FALSE(FlipBox(shown)->isChecked());
        shown.hide();
        shown.show();  // a second showing initialises nothing again
        PressOk(shown);
    });
    // Opening prints one line, so a single line after hide() and show() proves that the second
    // showing did not start over.
    EXPECT_EQ(console.text(), "512 512 200\n");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(dialog.m_outResX, 512);
    EXPECT_EQ(dialog.m_outResY, 512);
    EXPECT_EQ(dialog.m_outResZ, 200);
    EXPECT_FALSE(dialog.m_flipStackOrder);
}

TEST(ExportDataSizeDlg, CountsAndTextFollowEveryKindOfSliderMove)
{
    // The inner lambda copies the key list, because the parameter is gone by the time the case
    // runs its move.
    const auto keys = [](std::vector<Qt::Key> pressed) {
        return [pressed](QSlider* slider) {
            for (Qt::Key key : pressed)
                QTest::keyClick(slider, key);
        };
    };
    const auto drag = [](int position) { return [position](QSlider* slider) { DragTo(slider, position); }; };
    struct Case {
        int32_t fullX, fullY, fullZ;
        std::function<void(QSlider*)> move;
        int32_t x, y, z;
        const char* text;
    };
    // Y and Z shrink in proportion to X and are rounded down: for 500 x 333 x 100 at 250, Y is 333
    // * 250 / 500 = 166.5, so 166, and Z is 50. Home goes to the lower end, 300 / 5 = 60, and
    // PageUp adds 10: at 70, Z is 100 * 70 / 300, so 23.
    const Case cases[] = {
        {300, 300, 100, drag(150), 150, 150, 50, "Resolution(150, 150 50), file Size 2.1 Mbyte"},
        {500, 333, 100, drag(250), 250, 166, 50, "Resolution(250, 166 50), file Size 4.0 Mbyte"},
        {300, 300, 100, keys({Qt::Key_Home}), 60, 60, 20, "Resolution(60, 60 20), file Size 0.1 Mbyte"},
        {300, 300, 100, keys({Qt::Key_Home, Qt::Key_PageUp}), 70, 70, 23, "Resolution(70, 70 23), file Size 0.2 Mbyte"},
        {300, 300, 100, keys({Qt::Key_Left}), 299, 299, 99, "Resolution(299, 299 99), file Size 16.9 Mbyte"},
        {300, 300, 100, keys({Qt::Key_Home, Qt::Key_End}), 300, 300, 100,
         "Resolution(300, 300 100), file Size 17.2 Mbyte"},
        // Below 5 the slider goes down to 0, where nothing is left.
        {4, 4, 4, keys({Qt::Key_Home}), 0, 0, 0, "Resolution(0, 0 0), file Size 0.0 Mbyte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new dialog for every case, so each move starts from full resolution.
        TExportDataSizeDlg dialog(c.fullX, c.fullY, c.fullZ);
        // Keeps the counts printed on opening out of the test's own output.
        StderrCapture quiet;
        const bool accepted = RunModally(dialog, [&](TExportDataSizeDlg& shown) {
            c.move(Slider(shown));
            EXPECT_EQ(Slider(shown)->Position(), c.x);
            EXPECT_EQ(Text(shown), c.text);
            PressOk(shown);
        });
        EXPECT_TRUE(accepted);
        // Read after the dialog has ended, as its caller does: the object outlives its modal run
        // and keeps the chosen counts.
        EXPECT_EQ(dialog.m_outResX, c.x);
        EXPECT_EQ(dialog.m_outResY, c.y);
        EXPECT_EQ(dialog.m_outResZ, c.z);
    }
}

TEST(ExportDataSizeDlg, FlipFollowsTheCheckBox)
{
    // Odd numbers of clicks leave the box checked, and the member must agree with the box once the
    // dialog is closed.
    for (int clicks : {0, 1, 2, 3}) {
        TExportDataSizeDlg dialog(300, 300, 100);
        StderrCapture quiet;
        const bool accepted = RunModally(dialog, [&](TExportDataSizeDlg& shown) {
            for (int k = 0; k < clicks; ++k)
                QTest::mouseClick(FlipBox(shown), Qt::LeftButton);
            PressOk(shown);
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(dialog.m_flipStackOrder, clicks % 2 == 1) << clicks;
        EXPECT_EQ(FlipBox(dialog)->isChecked(), clicks % 2 == 1) << clicks;
    }
}

TEST(ExportDataSizeDlg, OkOrEnterAcceptsAndEscapeOrTheCloseBoxCancelsWhateverTheControlsShow)
{
    struct Case {
        const char* how;
        User end;
        bool accepted;
    };
    const Case cases[] = {
        {"OK", PressOk, true},
        {"Enter on the slider", [](TExportDataSizeDlg& shown) { QTest::keyClick(Slider(shown), Qt::Key_Return); }, true},
        {"Enter on the box", [](TExportDataSizeDlg& shown) { QTest::keyClick(FlipBox(shown), Qt::Key_Enter); }, true},
        {"Escape", [](TExportDataSizeDlg& shown) { QTest::keyClick(Slider(shown), Qt::Key_Escape); }, false},
        {"close box", [](TExportDataSizeDlg& shown) { shown.close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TExportDataSizeDlg dialog(300, 300, 100);
        StderrCapture console;
        const bool accepted = RunModally(dialog, [&](TExportDataSizeDlg& shown) {
            // Both controls are moved away from their opening state first, so every way out is
            // tried with changed values.
            QTest::keyClick(Slider(shown), Qt::Key_Home);
            QTest::mouseClick(FlipBox(shown), Qt::LeftButton);
            c.end(shown);
        });
        // Still the full counts and only one line: moving the slider to 60 prints nothing more.
        EXPECT_EQ(console.text(), "300 300 100\n");
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_FALSE(dialog.isVisible());
        // The results are checked only after OK or Enter; nothing is asserted about them after a
        // cancel.
        if (accepted) {
            EXPECT_EQ(dialog.m_outResX, 60);
            // One click set the flip, so it would be off again if Enter on the box had toggled it
            // instead of accepting.
            EXPECT_TRUE(dialog.m_flipStackOrder);
        }
    }
}

TEST(ExportDataSizeDlg, RunsInTheProgramsOwnModalLoop)
{
    TExportDataSizeDlg dialog(300, 300, 100);
    StderrCapture console;
    // Set up before RunModal(), which does not return until the dialog has ended. The answer
    // returns false for a modal widget other than this dialog and true once it has dealt with it.
    ModalAnswers answers({[&](QWidget* modal) {
        if (modal != &dialog)
            return false;
        QTest::keyClick(Slider(dialog), Qt::Key_Home);
        PressOk(dialog);
        return true;
    }});
    EXPECT_TRUE(QtModalPrompts().RunModal(dialog));
    // Exactly one answer was given, so the dialog was met once in the modal loop.
    EXPECT_EQ(answers.answered(), 1u);
    EXPECT_EQ(console.text(), "300 300 100\n");
    EXPECT_EQ(dialog.m_outResX, 60);
}
