// The main dialog itself: template 102, sizing, focus, and the ways it ends.
#include "resources/ExportDataSizeControls.h"
#include "resources/MainDialogTemplate.h"
#include "tests/gui/DialogFixture.h"
#include "tests/gui/ViewPicture.h"
#include "tests/gui/TemplateControls.h"
#include "toolkit/DialogGrowth.h"
#include "toolkit/DialogUnits.h"
#include "volume/TVolume.h"

#include <QApplication>
#include <QPushButton>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

#include <map>

namespace {
using DialogTest = DialogFixture;
}  // namespace

// Show() is not called, so this checks the dialog as constructed, with the information text still
// holding the template's placeholder lines.
TEST_F(DialogTest, HasEveryControlOfTemplate102ByIdWithItsKindPlaceAndText)
{
    const DialogTemplate& layout = MainDialogTemplate();
    ASSERT_EQ(layout.controls.size(), 29u);
    ExpectTemplateControls(*dialog, layout);
    EXPECT_EQ(dialog->control(FlipStackOrderCheckId), nullptr);  // the export size dialog's
    EXPECT_EQ(text(InformationTextId), "line1\nline2");
    EXPECT_EQ(dialog->windowTitle(), "Drop A Folder Containing DCMs");
}

TEST_F(DialogTest, StartsAtTheCornerWithA700PixelViewAndGrowsToHoldIt)
{
    const DialogTemplate& layout = MainDialogTemplate();
    const DialogUnits units = DialogUnits::ForFont(dialog->font());
    // Only the top left corner of this template rectangle is kept; the expected size is 700 x 700
    // whatever the dialog font makes of 361 x 311 units.
    const QRect viewPlace = units.ToPixels(28, 57, 361, 311);
    Show();
    QWidget* view = dialog->control(SliceViewId);
    EXPECT_EQ(view->geometry(), QRect(viewPlace.topLeft(), QSize(700, 700)));
    // At a ratio of 1 the 700 logical units of the view are also 700 device pixels.
    EXPECT_EQ(view->devicePixelRatioF(), 1.0);
    // The rule measures the outer rectangle, frame included; offscreen windows have a frame
    // of 2 pixels all round, known once the window is shown.
    const QSize frame = dialog->frameGeometry().size() - dialog->size();
    ASSERT_EQ(frame, QSize(4, 4));
    // The template's size covers the inside of the dialog only, so the frame is added before the
    // growth rule, which works on outer sizes, is applied.
    const DialogSize grown = GrownDialogSize(units.ToPixelsX(layout.width) + frame.width(),
                                             units.ToPixelsY(layout.height) + frame.height(), viewPlace.left(),
                                             viewPlace.top());
    EXPECT_EQ(dialog->frameGeometry().size(), QSize(grown.width, grown.height));
    EXPECT_EQ(dialog->pos(), QPoint(0, 0));
}

// On a screen smaller than the dialog, or shrunk by the user, the controls scroll: every one
// can be brought into sight at its own size, the view 700 x 700 and exact.
TEST_F(DialogTest, ASmallDialogScrollsItsControlsAndTheViewStaysExact)
{
    SetVolume(40, 30, 3, 0.0f, 0.0f);
    // Index 40 * 29 + 39 = 1199 is the last of the slice's 1200 voxels, at x 39 and y 29. Slice 1
    // is the one shown at the start, since 3 / 2 = 1. Writing a voxel directly leaves the value
    // range alone, so maxValue is raised by hand on the next line.
    GetVolume()->slices[1][40 * 29 + 39] = 9.0f;
    GetVolume()->maxValue = 9.0f;
    Show();
    // The volume was changed behind the dialog's back, so its controls are brought in line here.
    dialog->UpdateViewControls();
    const auto bars = [&] {
        std::map<Qt::Orientation, QScrollBar*> found;
        for (QScrollBar* bar : dialog->findChildren<QScrollBar*>())
            found[bar->orientation()] = bar;
        return found;
    };
    // The map is keyed by orientation, so two entries mean that there is a bar in each direction.
    ASSERT_EQ(bars().size(), 2u);
    for (const auto& [orientation, bar] : bars())
        EXPECT_FALSE(bar->isVisible()) << orientation;

    dialog->resize(500, 400);
    QWidget* view = dialog->control(SliceViewId);
    QWidget* quit = dialog->control(QuitButtonId);
    for (const auto& [orientation, bar] : bars())
        ASSERT_TRUE(bar->isVisible()) << orientation;
    // The part of the dialog that the bars leave free: the vertical one takes its width off the
    // right, the horizontal one its height off the bottom.
    const QRect shown = dialog->rect().adjusted(0, 0, -bars()[Qt::Vertical]->width(), -bars()[Qt::Horizontal]->height());
    // Scrolled right, the quit button at the top is in sight; scrolled down as well, the
    // view's last row and column.
    bars()[Qt::Horizontal]->setValue(bars()[Qt::Horizontal]->maximum());
    EXPECT_TRUE(shown.contains(quit->mapTo(dialog.get(), quit->rect().bottomRight())));
    // Lying inside the free area is not enough: childAt() also shows that no other widget covers
    // the button.
    EXPECT_EQ(dialog->childAt(quit->mapTo(dialog.get(), quit->rect().center())), quit);
    bars()[Qt::Vertical]->setValue(bars()[Qt::Vertical]->maximum());
    EXPECT_TRUE(shown.contains(view->mapTo(dialog.get(), QPoint(699, 699))));
    EXPECT_EQ(view->size(), QSize(700, 700));
    // The numbers are this volume's starting view: -1 is the slider position of slice 1, 0 and 9
    // are the value range, and 0 to 39, 0 to 29 and 0 to 2 are the whole axes.
    EXPECT_EQ(CompareWithRenderSlice(view->grab().toImage(), {-1, 0, 9, 0, 39, 0, 29, 0, 2}), "");
}

TEST_F(DialogTest, TabVisitsTheTabStopsInTemplateOrderButNeverTheHiddenButton)
{
    Show();
    QWidget* hidden = dialog->control(ExportUnsignedShortButtonId);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->focusPolicy(), Qt::NoFocus);

    dialog->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the keys
    // below would have no receiver.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    const std::vector<MainDialogControl> tabStops = {
        SliceIndexEditId, SliceSliderId,  WindowMinEditId, WindowMinSliderId, WindowMaxEditId, WindowMaxSliderId,
        ClipXMinEditId,   ClipXMaxEditId, ClipYMinEditId,  ClipYMaxEditId,    ClipZMinEditId,  ClipZMaxEditId,
        ExportSignedShortButtonId, QuitButtonId};
    EXPECT_EQ(QApplication::focusWidget(), dialog->control(SliceIndexEditId));
    // Starts at 1 because the first stop already has the focus. With 14 stops the last step
    // compares with index 14 % 14 = 0, which proves that Tab wraps round to the slice index edit.
    for (size_t k = 1; k <= tabStops.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog->control(tabStops[k % tabStops.size()])) << k;
    }
}

TEST_F(DialogTest, EnterInAnEditOrSliderAcceptsAndEscapeRejects)
{
    struct Case {
        MainDialogControl focus;
        Qt::Key key;
        QDialog::DialogCode result;
    };
    const Case cases[] = {
        {ClipXMinEditId, Qt::Key_Return, QDialog::Accepted},
        {ClipZMaxEditId, Qt::Key_Enter, QDialog::Accepted},
        {SliceSliderId, Qt::Key_Return, QDialog::Accepted},
        {WindowMinEditId, Qt::Key_Return, QDialog::Accepted},
        {SliceIndexEditId, Qt::Key_Return, QDialog::Accepted},
        {SliceIndexEditId, Qt::Key_Escape, QDialog::Rejected},
        {WindowMinSliderId, Qt::Key_Escape, QDialog::Rejected},
        {ClipYMinEditId, Qt::Key_Escape, QDialog::Rejected},
        {ExportSignedShortButtonId, Qt::Key_Escape, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        // Destroyed explicitly, because the assignment below would build the new dialog while the
        // old one still existed.
        dialog.reset();
        dialog = std::make_unique<CQuarnelDlg>(prompts);
        Show();
        // A new QDialog's result is 0, the same as Rejected, so the Escape cases would pass even
        // if the key did nothing. -1 is neither code.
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
    auto* exportButton = dialog->control<QPushButton>(ExportSignedShortButtonId);
    QSignalSpy clicks(exportButton, &QPushButton::clicked);
    exportButton->setFocus();
    QTest::keyClick(exportButton, Qt::Key_Return);
    // One click and a dialog still open show that the focused button took the key, where in an
    // edit or slider Enter would have closed the dialog.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(dialog->isVisible());

    QWidget* quit = dialog->control(QuitButtonId);
    quit->setFocus();
    // The key is pressed in the death test's child process, so the exit does not end the test
    // program.
    EXPECT_EXIT(QTest::keyClick(quit, Qt::Key_Return), ::testing::ExitedWithCode(0), "");
}

TEST_F(DialogTest, QuitEndsTheProcessWithStatusZero)
{
    Show();
    EXPECT_EXIT(dialog->control<QPushButton>(QuitButtonId)->click(), ::testing::ExitedWithCode(0), "");
}

// The icon is the SVG that `cmake --install` puts among the desktop's icons, drawn at the
// sizes window managers ask for.
TEST_F(DialogTest, CarriesTheProgramsIcon)
{
    Show();
    const QIcon icon = dialog->windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 32, 48, 256})
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    // The macro is a string literal joined to the path at compile time, so the SVG is read from
    // the source tree and needs no installation.
    QSvgRenderer svg(QStringLiteral(QUARNEL_SOURCE_DIR "/window/resources/quarnel.svg"));
    ASSERT_TRUE(svg.isValid());
    QImage drawn(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the drawing blends over what is there, so the image
    // is cleared first.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    // QImage comparison needs equal formats, hence the conversion. The match is exact, pixel by
    // pixel, at 64 x 64, a size not among those checked above.
    EXPECT_TRUE(icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == drawn);
}
