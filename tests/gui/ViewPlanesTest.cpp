// The view beyond the slice: keys that set the current slice as the box's Z bounds, the box's
// edges and corners dragged on the picture, zoom and pan, and the coronal and sagittal planes;
// each picture is RenderSlice's or RenderPlane's, and 0 gives back the seed's picture exactly.
#include "tests/gui/DialogFixture.h"
#include "tests/gui/ViewPicture.h"
#include "tests/support/VolumeFixture.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "view/PlaneView.h"
#include "volume/TVolume.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

namespace {
// A 100 x 70 x 30 volume whose values differ from voxel to voxel, shown, the view focused.
class ViewPlanesTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        FillVolume(*GetVolume(), 100, 70, 30,
                   [](int x, int y, int z) { return static_cast<float>((x * 3 + y * 5 + z * 11) % 200); });
        GetVolume()->maxValue = 199.0f;
        Show();
        dialog->UpdateViewControls();
        view = dialog->control(SliceViewId);
        view->setFocus();
    }

    ClipBox Box() const
    {
        return {spin(ClipXMinEditId)->Position(), spin(ClipXMaxEditId)->Position(), spin(ClipYMinEditId)->Position(),
                spin(ClipYMaxEditId)->Position(), spin(ClipZMinEditId)->Position(), spin(ClipZMaxEditId)->Position()};
    }

    // Mouse input as the view gets it, at place (its own pixels).
    void Mouse(QEvent::Type type, QPoint place, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(place), view->mapToGlobal(QPointF(place)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    void Drag(QPoint from, std::vector<QPoint> through, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, from, button, button);
        for (const QPoint& place : through)
            Mouse(QEvent::MouseMove, place, Qt::NoButton, button);
        Mouse(QEvent::MouseButtonRelease, through.back(), button, Qt::NoButton);
    }
    void CtrlWheel(QPoint place, int angle)
    {
        QWheelEvent wheel(QPointF(place), view->mapToGlobal(QPointF(place)), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    }

    QWidget* view = nullptr;
};

// The view pixel whose picture position first shows voxel index of an axis of count voxels.
int PixelOf(int32_t index, int32_t count)
{
    return 1 + PictureStart(index, WholeAxis(count));
}
}  // namespace

TEST_F(ViewPlanesTest, BracketKeysSetTheSliceShownAsTheBoxsZBounds)
{
    struct Step {
        int slice;
        Qt::Key key;
        int zmin, zmax;
    };
    // Through the order rule, as a bound typed: a minimum at or above the maximum goes below it.
    const Step steps[] = {{20, Qt::Key_BracketRight, 0, 20},
                          {5, Qt::Key_BracketLeft, 5, 20},
                          {25, Qt::Key_BracketLeft, 19, 20},
                          {29, Qt::Key_BracketRight, 19, 29},
                          {3, Qt::Key_BracketRight, 19, 20}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.slice);
        slider(SliceSliderId)->setValue(-step.slice);
        QTest::keyClick(view, step.key);
        EXPECT_EQ(spin(ClipZMinEditId)->Position(), step.zmin);
        EXPECT_EQ(spin(ClipZMaxEditId)->Position(), step.zmax);
    }
    EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), {-3, 0, 199, Box()}), "");
}

// An edge dragged moves its bound to the voxel under the pointer, the edit following at once;
// a corner moves two; past the other bound the order rule waits for the release.
TEST_F(ViewPlanesTest, DraggingAnEdgeOrACornerOfTheBoxMovesItsBounds)
{
    const int middleRow = 350;
    const int middleColumn = 350;
    // The left edge (X minimum 0) to the pixel of column 20.
    Drag({PixelOf(0, 100), middleRow}, {{PixelOf(10, 100), middleRow}, {PixelOf(20, 100), middleRow}});
    EXPECT_EQ(spin(ClipXMinEditId)->text(), "20");
    EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), {-15, 0, 199, Box()}), "");
    // The bottom edge (Y maximum 69) up to row 40.
    Drag({middleColumn, PixelOf(70, 70) - 1}, {{middleColumn, PixelOf(40, 70)}});
    EXPECT_EQ(spin(ClipYMaxEditId)->Position(), 40);
    // The top right corner: X maximum and Y minimum at once.
    Drag({PixelOf(100, 100) - 1, PixelOf(0, 70)}, {{PixelOf(80, 100), PixelOf(10, 70)}});
    EXPECT_EQ(Box().xmax, 80);
    EXPECT_EQ(Box().ymin, 10);
    // X minimum dragged past X maximum: it stays where it was dragged until the release, then
    // the rule puts it below the maximum.
    const QPoint grab(PixelOf(20, 100), middleRow);
    Mouse(QEvent::MouseMove, grab, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {PixelOf(90, 100), middleRow}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(spin(ClipXMinEditId)->Position(), 90);
    Mouse(QEvent::MouseButtonRelease, {PixelOf(90, 100), middleRow}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(spin(ClipXMinEditId)->Position(), 79);
    EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), {-15, 0, 199, Box()}), "");
    // A press away from every edge moves nothing.
    const ClipBox before = Box();
    Drag({PixelOf(50, 100), PixelOf(30, 70)}, {{PixelOf(60, 100), PixelOf(20, 70)}});
    EXPECT_EQ(Box().xmin, before.xmin);
    EXPECT_EQ(Box().ymax, before.ymax);
    EXPECT_EQ(Box().ymin, before.ymin);
}

// Ctrl+wheel and + zoom about the pointer, which keeps showing its voxel; the middle button
// pans; - and 0 zoom out, 0 back to the seed's picture, byte for byte.
TEST_F(ViewPlanesTest, ZoomAndPanKeepThePicturesSamplingAndZeroGivesTheSeedsPictureBack)
{
    const ViewSettings seed = {-15, 0, 199, Box()};
    ASSERT_EQ(CompareWithRenderSlice(ViewPixels(), seed), "");
    const QPoint pointer(PixelOf(25, 100) + 3, PixelOf(50, 70) + 2);
    Mouse(QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton);
    const std::string before = text(PointerTextId).toStdString();
    CtrlWheel(pointer, 240);  // two notches: 1.25 x 1.25
    EXPECT_EQ(text(PointerTextId).toStdString(), before);
    PlaneView zoomed = WholePlane(*GetVolume(), ViewPlane::Axial, 15);
    zoomed.columns.span = 100 / 1.5625;
    zoomed.rows.span = 70 / 1.5625;
    const double across = pointer.x() - 1 + 0.5;
    const double down = pointer.y() - 1 + 0.5;
    zoomed.columns.start = across * (100 / 700.0) - across * (zoomed.columns.span / 700.0);
    zoomed.rows.start = down * (70 / 700.0) - down * (zoomed.rows.span / 700.0);
    EXPECT_EQ(CompareWithRenderPlane(ViewPixels(), 0, 199, Box(), zoomed), "");
    // Each voxel now takes more pixels: the voxel under the pointer is still the same.
    const PlaneVoxel under = VoxelAt(*GetVolume(), zoomed, pointer.x() - 1, pointer.y() - 1);
    EXPECT_EQ(under.x, 25);
    EXPECT_EQ(under.y, 50);

    Drag(QPoint(400, 400), {QPoint(300, 350)}, Qt::MiddleButton);
    zoomed.columns.start += 100 * (zoomed.columns.span / 700.0);
    zoomed.rows.start += 50 * (zoomed.rows.span / 700.0);
    EXPECT_EQ(CompareWithRenderPlane(ViewPixels(), 0, 199, Box(), zoomed), "");

    QTest::keyClick(view, Qt::Key_Plus);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_NE(CompareWithRenderSlice(ViewPixels(), seed), "");
    QTest::keyClick(view, Qt::Key_0);
    EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), seed), "");
    // Zooming out never goes below the whole slice; a pan of it moves nothing.
    CtrlWheel(pointer, -600);
    Drag(QPoint(400, 400), {QPoint(300, 350)}, Qt::MiddleButton);
    EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), seed), "");
}

// C and S show the coronal and sagittal planes at the row and column last pointed at in the
// slice, clipped by the same box, with a crosshair at the pointer; A the slice again. An edge
// dragged there moves the bounds of its two axes.
TEST_F(ViewPlanesTest, TheCoronalAndSagittalPlanesShowTheBoxAndMoveItsBounds)
{
    spin(ClipXMinEditId)->SetPosition(10);
    spin(ClipZMaxEditId)->SetPosition(25);
    const QPoint pointed(PixelOf(40, 100) + 1, PixelOf(30, 70) + 1);
    Mouse(QEvent::MouseMove, pointed, Qt::NoButton, Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);

    QTest::keyClick(view, Qt::Key_C);
    EXPECT_EQ(CompareWithRenderPlane(ViewPixels(), 0, 199, Box(), WholePlane(*GetVolume(), ViewPlane::Coronal, 30)), "");
    QTest::keyClick(view, Qt::Key_S);
    EXPECT_EQ(CompareWithRenderPlane(ViewPixels(), 0, 199, Box(), WholePlane(*GetVolume(), ViewPlane::Sagittal, 40)),
              "");
    // The pointer's line names the plane and the voxel; the crosshair crosses at the pointer.
    const QPoint over(200, 300);
    Mouse(QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
    const PlaneVoxel voxel = VoxelAt(*GetVolume(), WholePlane(*GetVolume(), ViewPlane::Sagittal, 40), 199, 299);
    const std::string named =
        "sagittal   voxel (40, " + std::to_string(voxel.y) + ", " + std::to_string(voxel.z) + ")   ";
    EXPECT_EQ(text(PointerTextId).toStdString().substr(0, named.size()), named);
    const QImage crossed = ViewPixels();
    EXPECT_EQ(crossed.pixel(over.x(), 5), qRgb(255, 200, 0));
    EXPECT_EQ(crossed.pixel(5, over.y()), qRgb(255, 200, 0));

    // In the sagittal plane the picture's columns are Y and its rows Z, the last slice at the
    // top: the top edge is Z maximum.
    const int top = 1 + PictureStart(30 - 1 - 25, WholeAxis(30));
    Drag({350, top}, {{350, 1 + PictureStart(30 - 1 - 20, WholeAxis(30))}});
    EXPECT_EQ(spin(ClipZMaxEditId)->Position(), 20);
    Drag({PixelOf(70, 70) - 1, 600}, {{PixelOf(60, 70), 600}});
    EXPECT_EQ(spin(ClipYMaxEditId)->Position(), 60);

    QTest::keyClick(view, Qt::Key_A);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), {-15, 0, 199, Box()}), "");
}
