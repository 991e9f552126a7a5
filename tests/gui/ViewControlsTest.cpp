// The view's controls: what UpdateViewControls sets, what the user's moves change, and the
// order rule of the clipping box.
#include "tests/gui/DialogFixture.h"
#include "tests/gui/ViewPicture.h"
#include "tests/support/VolumeFixture.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace {
using ViewControlsTest = DialogFixture;

// Counts the paint events that reach a widget.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// Sets a position as no event would: the handlers do not hear of it.
void SetQuietly(SpinEditControl* spin, int position)
{
    const QSignalBlocker quiet(spin);
    spin->setValue(position);
}
}  // namespace

TEST_F(ViewControlsTest, UpdateSetsRangesPositionsAndTheInformationText)
{
    SetVolume(512, 512, 120, -1024.7f, 3071.9f, 0.48828125, 0.48828125, 1.25);
    Show();
    dialog->UpdateViewControls();
    ExpectFreshView({"pitch:0.4883 0.4883 1.2500 (mm)\nreso :512 512 120", 512, 512, 120, -1024, 3071});
}

TEST_F(ViewControlsTest, TheFirstSliceShownIsTheMiddleOne)
{
    struct Case {
        int depth, lowest, position;
        const char* index;
    };
    const Case cases[] = {{1, 0, 0, "0"}, {2, -1, -1, "1"}, {3, -2, -1, "1"}, {4, -3, -2, "2"}};
    Show();
    for (const Case& c : cases) {
        SetVolume(3, 3, c.depth, 0.0f, 9.0f);
        dialog->UpdateViewControls();
        EXPECT_EQ(slider(SliceSliderId)->minimum(), c.lowest) << c.depth;
        EXPECT_EQ(slider(SliceSliderId)->Position(), c.position) << c.depth;
        EXPECT_EQ(text(SliceIndexEditId), c.index) << c.depth;
    }
}

TEST_F(ViewControlsTest, SliderMovesShowTheirNumbersInTheEdits)
{
    SetVolume(16, 16, 10, -100.0f, 900.0f);
    Show();
    dialog->UpdateViewControls();
    struct Case {
        MainDialogControl slider;
        Qt::Key key;
        MainDialogControl edit;
        const char* shown;
    };
    const Case cases[] = {
        {SliceSliderId, Qt::Key_Home, SliceIndexEditId, "9"},  // thumb at the top: the last slice
        {SliceSliderId, Qt::Key_Down, SliceIndexEditId, "8"},
        {SliceSliderId, Qt::Key_End, SliceIndexEditId, "0"},  // thumb at the bottom: the first slice
        {SliceSliderId, Qt::Key_Up, SliceIndexEditId, "1"},
        {WindowMinSliderId, Qt::Key_Right, WindowMinEditId, "-99"},
        {WindowMinSliderId, Qt::Key_End, WindowMinEditId, "900"},  // the minimum may pass the maximum
        {WindowMaxSliderId, Qt::Key_Home, WindowMaxEditId, "-100"},
        {WindowMaxSliderId, Qt::Key_Right, WindowMaxEditId, "-99"},
    };
    for (const Case& c : cases) {
        QTest::keyClick(slider(c.slider), c.key);
        EXPECT_EQ(text(c.edit), c.shown) << c.slider << " " << c.key;
    }
    EXPECT_EQ(slider(WindowMinSliderId)->Position(), 900);
    EXPECT_EQ(slider(WindowMaxSliderId)->Position(), -99);
}

TEST_F(ViewControlsTest, TheWheelOverTheViewStepsTheSliceOnePerNotch)
{
    SetVolume(16, 16, 10, 0.0f, 9.0f);
    Show();
    dialog->UpdateViewControls();
    QWidget* view = dialog->control(SliceViewId);
    const auto turn = [&](int angle) {
        const QPointF inside(350, 350);
        QWheelEvent wheel(inside, view->mapToGlobal(inside), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    };
    struct Step {
        int angle;
        const char* index;
    };
    const Step steps[] = {{120, "6"}, {-360, "3"}, {60, "3"}, {60, "4"}, {1200, "9"}, {-120000, "0"}};
    for (const Step& step : steps) {
        turn(step.angle);
        EXPECT_EQ(text(SliceIndexEditId), step.index) << step.angle;
    }
}

// A click gives the view the focus; its keys then move the slice slider as a user's move
// does: the edit and the picture follow.
TEST_F(ViewControlsTest, KeysOnTheFocusedViewStepTheSlices)
{
    FillVolume(*GetVolume(), 16, 16, 25, [](int x, int y, int z) { return static_cast<float>(x + 16 * y + 300 * z); });
    GetVolume()->maxValue = 7500.0f;
    Show();
    dialog->UpdateViewControls();
    QWidget* view = dialog->control(SliceViewId);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(350, 350));
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(text(SliceIndexEditId), "12");
    struct Step {
        Qt::Key key;
        int index;
    };
    const Step steps[] = {{Qt::Key_Up, 13},    {Qt::Key_Down, 12},     {Qt::Key_Down, 11},     {Qt::Key_PageUp, 21},
                          {Qt::Key_PageUp, 24}, {Qt::Key_Up, 24},      {Qt::Key_PageDown, 14}, {Qt::Key_Home, 0},
                          {Qt::Key_Down, 0},   {Qt::Key_PageDown, 0},  {Qt::Key_End, 24},      {Qt::Key_PageDown, 14}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(view, step.key);
        EXPECT_EQ(text(SliceIndexEditId), QString::number(step.index));
        EXPECT_EQ(slider(SliceSliderId)->Position(), -step.index);
        EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), {-step.index, 0, 7500, 0, 15, 0, 15, 0, 24}), "");
    }
    // Not a tab stop, and every other key is the dialog's: Enter still ends it.
    EXPECT_EQ(view->focusPolicy(), Qt::ClickFocus);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// A number typed into the slice edit, a window edit or a clipping edit counts once the edit is
// finished (the focus leaves it): until then the controls and the picture stay. The slice and
// the sliders are held within their ranges; what is not a number gives way to the number shown.
TEST_F(ViewControlsTest, TypedNumbersCountOnceTheEditIsFinished)
{
    SetVolume(16, 16, 4, 0.0f, 500.0f);
    Show();
    dialog->UpdateViewControls();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    struct Case {
        MainDialogControl edit;
        const char* typed;
        const char* shown;
        ViewSettings settings;  // once finished
    };
    const Case cases[] = {
        {WindowMinEditId, "77", "77", {-2, 77, 500, 0, 15, 0, 15, 0, 3}},
        {WindowMaxEditId, "9999", "500", {-2, 77, 500, 0, 15, 0, 15, 0, 3}},
        {WindowMaxEditId, "300", "300", {-2, 77, 300, 0, 15, 0, 15, 0, 3}},
        {WindowMinEditId, "-40", "0", {-2, 0, 300, 0, 15, 0, 15, 0, 3}},
        {WindowMinEditId, "abc", "0", {-2, 0, 300, 0, 15, 0, 15, 0, 3}},
        {SliceIndexEditId, "3", "3", {-3, 0, 300, 0, 15, 0, 15, 0, 3}},
        {SliceIndexEditId, "30", "3", {-3, 0, 300, 0, 15, 0, 15, 0, 3}},
        {SliceIndexEditId, "1", "1", {-1, 0, 300, 0, 15, 0, 15, 0, 3}},
        {SliceIndexEditId, "x", "1", {-1, 0, 300, 0, 15, 0, 15, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.edit) + " " + c.typed);
        QWidget* edit = dialog->control(c.edit);
        edit->setFocus();
        const QImage before = ViewPixels();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(ViewPixels(), before);
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(text(c.edit), c.shown);
        EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), c.settings), "");
    }
}

// With X minimum at 40, 200 typed into X maximum is 200: the order rule meets the number when
// the edit is finished, not its first digit. Typed digits change nothing before that.
TEST_F(ViewControlsTest, ABoundTypedDigitByDigitMeetsTheOrderRuleWhenFinished)
{
    SetVolume(512, 512, 120, 0.0f, 1.0f);
    Show();
    dialog->UpdateViewControls();
    Type(ClipXMinEditId, "40");
    Type(ClipXMaxEditId, "200");
    EXPECT_EQ(spin(ClipXMinEditId)->Position(), 40);
    EXPECT_EQ(spin(ClipXMaxEditId)->Position(), 200);

    SpinEditControl* maximum = spin(ClipYMaxEditId);
    maximum->setFocus();
    maximum->selectAll();
    QTest::keyClicks(maximum, "7");
    EXPECT_EQ(maximum->Position(), 511);  // not yet taken up
    QTest::keyClick(maximum, Qt::Key_Tab);
    EXPECT_EQ(maximum->Position(), 7);
    // A maximum typed below its minimum meets the rule when finished.
    Type(ClipYMinEditId, "5");
    Type(ClipYMaxEditId, "3");
    EXPECT_EQ(spin(ClipYMaxEditId)->Position(), 6);
}

TEST_F(ViewControlsTest, EachClippingMinimumStaysBelowItsMaximum)
{
    SetVolume(512, 512, 120, 0.0f, 1.0f);
    Show();
    dialog->UpdateViewControls();

    // X maximum at 300: typing 400 as X minimum ends at 299.
    Type(ClipXMaxEditId, "300");
    Type(ClipXMinEditId, "400");
    EXPECT_EQ(spin(ClipXMinEditId)->Position(), 299);
    EXPECT_EQ(spin(ClipXMinEditId)->text(), "299");

    // X maximum at 0: whatever the X minimum, it ends at 0.
    for (const char* typed : {"5", "400", "511"}) {
        SetQuietly(spin(ClipXMaxEditId), 0);
        Type(ClipXMinEditId, typed);
        EXPECT_EQ(spin(ClipXMinEditId)->Position(), 0) << typed;
    }

    // X minimum at 100: bringing X maximum to 100 or below sets it to 101.
    SetQuietly(spin(ClipXMaxEditId), 511);
    Type(ClipXMinEditId, "100");
    Type(ClipXMaxEditId, "50");
    EXPECT_EQ(spin(ClipXMaxEditId)->Position(), 101);
    QTest::keyClick(spin(ClipXMaxEditId), Qt::Key_Down);  // the up-down's arrow, to 100
    EXPECT_EQ(spin(ClipXMaxEditId)->Position(), 101);

    // X minimum at the last column: X maximum cannot pass it and ends there too.
    SetQuietly(spin(ClipXMinEditId), 511);
    dialog->OnChangeClipXMax();
    EXPECT_EQ(spin(ClipXMaxEditId)->Position(), 511);

    // The other axes follow the same rule.
    Type(ClipYMaxEditId, "10");
    Type(ClipYMinEditId, "20");
    EXPECT_EQ(spin(ClipYMinEditId)->Position(), 9);
    Type(ClipZMinEditId, "50");
    Type(ClipZMaxEditId, "7");
    EXPECT_EQ(spin(ClipZMaxEditId)->Position(), 51);
}

TEST_F(ViewControlsTest, TheCorrectionIsHandedOverInSixteenBits)
{
    SetVolume(40000, 1, 2, 0.0f, 1.0f);
    Show();
    dialog->UpdateViewControls();
    SetQuietly(spin(ClipXMaxEditId), 35000);
    Type(ClipXMinEditId, "36000");
    // 34999 does not fit 16 signed bits: it arrives as -30537, held at the range's 0.
    EXPECT_EQ(spin(ClipXMinEditId)->Position(), 0);
}

TEST_F(ViewControlsTest, ClippingChangesBeforeInitialisationChangeNothing)
{
    PaintCounter paints;
    dialog->control(SliceViewId)->installEventFilter(&paints);

    spin(ClipXMinEditId)->SetRange(0, 511);
    spin(ClipXMaxEditId)->SetRange(0, 511);
    spin(ClipXMaxEditId)->SetPosition(300);
    spin(ClipXMinEditId)->SetPosition(400);
    EXPECT_EQ(spin(ClipXMinEditId)->Position(), 400);
    EXPECT_EQ(paints.count, 0);

    Show();
    const int shown = paints.count;
    QTest::keyClick(spin(ClipXMinEditId), Qt::Key_Up);  // ranges are [0, 0] until a folder comes
    spin(ClipXMinEditId)->SetRange(0, 511);
    spin(ClipXMinEditId)->SetPosition(5);  // once initialised, a change repaints at once
    EXPECT_GT(paints.count, shown);
    dialog->control(SliceViewId)->removeEventFilter(&paints);
}

TEST_F(ViewControlsTest, EveryChangeRepaintsTheViewBeforeItReturns)
{
    SetVolume(64, 64, 8, 0.0f, 99.0f);
    Show();
    PaintCounter paints;
    dialog->control(SliceViewId)->installEventFilter(&paints);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"update", [&] { dialog->UpdateViewControls(); }},
        {"slice", [&] { QTest::keyClick(slider(SliceSliderId), Qt::Key_Up); }},
        {"window minimum", [&] { QTest::keyClick(slider(WindowMinSliderId), Qt::Key_Right); }},
        {"window maximum", [&] { QTest::keyClick(slider(WindowMaxSliderId), Qt::Key_Left); }},
        {"X minimum", [&] { QTest::keyClick(spin(ClipXMinEditId), Qt::Key_Up); }},
        {"X maximum", [&] { QTest::keyClick(spin(ClipXMaxEditId), Qt::Key_Down); }},
        {"Y minimum", [&] { QTest::keyClick(spin(ClipYMinEditId), Qt::Key_Up); }},
        {"Y maximum", [&] { QTest::keyClick(spin(ClipYMaxEditId), Qt::Key_Down); }},
        {"Z minimum", [&] { QTest::keyClick(spin(ClipZMinEditId), Qt::Key_Up); }},
        {"Z maximum", [&] { QTest::keyClick(spin(ClipZMaxEditId), Qt::Key_Down); }},
    };
    for (const auto& [name, change] : changes) {
        const int before = paints.count;
        change();
        EXPECT_GT(paints.count, before) << name;
    }
    dialog->control(SliceViewId)->removeEventFilter(&paints);
}
