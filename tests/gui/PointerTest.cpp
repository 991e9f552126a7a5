// What the pointer is over: the line under the view follows RenderSlice's own sampling and the
// volume's values; the view's menu sets the grey window as the user's slider moves would.
#include "tests/gui/DialogFixture.h"
#include "tests/gui/ViewPicture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VolumeFixture.h"
#include "toolkit/SliderControl.h"
#include "view/RenderSlice.h"
#include "volume/PatientAxes.h"
#include "volume/TVolume.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cstdio>
#include <string>
#include <vector>

namespace {
using PointerTest = DialogFixture;

// Moves the pointer over the view to place (its own pixels, frame included), no button held.
void PointAt(QWidget* view, QPoint place)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(place), view->mapToGlobal(QPointF(place)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
}

// The picture pixels (column, row) shown in the view, inside its frame, that RenderSlice
// paints white for slice -position of the program's volume under window [0, highest] when only
// one voxel holds highest.
std::vector<QPoint> WhitePixels(int position, int highest, int width, int height, int depth)
{
    std::vector<uint8_t> picture(kPictureBytes, 0);
    EXPECT_TRUE(RenderSlice(*GetVolume(), {position, 0, highest, 0, width - 1, 0, height - 1, 0, depth - 1},
                            picture.data()));
    std::vector<QPoint> white;
    for (int r = 0; r < kPictureSide - 2; ++r)
        for (int c = 0; c < kPictureSide - 2; ++c)
            if (picture[(static_cast<size_t>(r) * kPictureSide + c) * 4] == 255)
                white.emplace_back(c, r);
    return white;
}

std::string Millimetres(double a, double b, double c)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f) mm", a, b, c);
    return text;
}
}  // namespace

// Each voxel is found where RenderSlice shows it: the first and the last picture pixel that
// show it name it, the pixel after the last names another; the frame names nothing.
TEST_F(PointerTest, TheLineNamesTheVoxelRenderSliceShowsAtThePixel)
{
    constexpr int kWidth = 300, kHeight = 200, kDepth = 3;
    SetVolume(kWidth, kHeight, kDepth, 0.0f, 1000.0f, 0.5, 0.25, 2.0);
    Show();
    dialog->UpdateViewControls();
    slider(SliceSliderId)->setValue(-1);
    QWidget* view = dialog->control(SliceViewId);
    const QImage before = ViewPixels();
    // The last column and row (299, 199) fall under the frame: the last shown are 298 and 198.
    const QPoint voxels[] = {{0, 0}, {298, 198}, {123, 77}, {150, 100}, {7, 198}};
    for (const QPoint voxel : voxels) {
        SCOPED_TRACE(testing::Message() << voxel.x() << ", " << voxel.y());
        float& value = GetVolume()->slices[1][voxel.y() * kWidth + voxel.x()];
        value = 1000.0f;
        const std::vector<QPoint> white = WhitePixels(-1, 1000, kWidth, kHeight, kDepth);
        value = 0.0f;
        ASSERT_FALSE(white.empty());
        const std::string named = "voxel (" + std::to_string(voxel.x()) + ", " + std::to_string(voxel.y()) + ", 1)   " +
                                  Millimetres(voxel.x() * 0.5, voxel.y() * 0.25, 2.0);
        for (const QPoint pixel : {white.front(), white.back()}) {
            PointAt(view, pixel + QPoint(1, 1));
            EXPECT_EQ(text(PointerTextId).toStdString(), named + "   stored 0") << pixel.x() << " " << pixel.y();
        }
        const QPoint after = white.back() + QPoint(1, 0);
        if (after.x() < kPictureSide - 2) {
            PointAt(view, after + QPoint(1, 1));
            EXPECT_NE(text(PointerTextId).toStdString().substr(0, named.size()), named);
        }
    }
    for (const QPoint frame : {QPoint(0, 0), QPoint(350, 0), QPoint(699, 350), QPoint(699, 699)}) {
        PointAt(view, frame);
        EXPECT_EQ(text(PointerTextId), "") << frame.x() << " " << frame.y();
    }
    PointAt(view, QPoint(350, 350));
    EXPECT_NE(text(PointerTextId), "");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(text(PointerTextId), "");
    EXPECT_TRUE(ViewPixels() == before);
}

TEST_F(PointerTest, TheLineFollowsTheSliceUnderAStillPointerAndIsEmptyWithoutAVolume)
{
    Show();
    QWidget* view = dialog->control(SliceViewId);
    PointAt(view, QPoint(10, 10));
    EXPECT_EQ(text(PointerTextId), "");
    FillVolume(*GetVolume(), 7, 7, 4, [](int x, int y, int z) { return static_cast<float>(x + 10 * y + 100 * z); });
    dialog->UpdateViewControls();
    EXPECT_EQ(text(PointerTextId).toStdString(), "voxel (0, 0, 2)   " + Millimetres(0, 0, 0) + "   stored 200");
    slider(SliceSliderId)->setValue(-3);
    EXPECT_EQ(text(PointerTextId).toStdString(), "voxel (0, 0, 3)   " + Millimetres(0, 0, 0) + "   stored 300");
}

// Patient coordinates when the series has them; the rescaled value when its Rescale Slope and
// Intercept are the same on every slice, in HU for CT.
TEST_F(PointerTest, TheLineGivesPatientCoordinatesAndTheRescaledValue)
{
    struct Case {
        const char* name;
        const char* modality;
        bool placed, hasRescale, uniform;
        double slope, intercept;
        const char* value;
    };
    const Case cases[] = {
        {"CT", "CT", true, true, true, 1.0, -1024.0, "   stored 1064   rescaled 40 HU"},
        {"MR scaled", "MR", true, true, true, 0.5, 0.25, "   stored 1064   rescaled 532.25"},
        {"slopes differ", "CT", false, true, false, 1.0, -1024.0, "   stored 1064"},
        {"no rescale", "CT", false, false, true, 1.0, 0.0, "   stored 1064"},
    };
    Show();
    QWidget* view = dialog->control(SliceViewId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetVolume(4, 4, 2, 0.0f, 1064.0f, 0.7, 0.8, 3.0);
        GetVolume()->slices[1][1 * 4 + 2] = 1064.0f;
        SeriesAttributes& attributes = GetVolume()->attributes;
        attributes.modality = c.modality;
        attributes.hasRescale = c.hasRescale;
        attributes.rescaleUniform = c.uniform;
        attributes.rescaleSlope = c.slope;
        attributes.rescaleIntercept = c.intercept;
        // An oblique plane, the second slice next to the first along its normal.
        attributes.first = {c.placed, {-100.0, 50.0, 20.0}, c.placed, {0.6, 0.8, 0.0, 0.0, 0.0, -1.0}};
        attributes.second = {c.placed, {-104.0, 53.0, 20.0}, c.placed, {0.6, 0.8, 0.0, 0.0, 0.0, -1.0}};
        dialog->UpdateViewControls();
        slider(SliceSliderId)->setValue(-1);
        PointAt(view, QPoint(401, 201));  // shows voxel (2, 1) of a 4 x 4 slice
        std::string place = Millimetres(2 * 0.7, 1 * 0.8, 3.0);
        if (c.placed) {
            const std::optional<PatientVector> patient = VoxelToPatient(*GetVolume(), 2, 1, 1);
            ASSERT_TRUE(patient.has_value());
            place = "LPS " + Millimetres(patient->x, patient->y, patient->z);
        }
        EXPECT_EQ(text(PointerTextId).toStdString(), "voxel (2, 1, 1)   " + place + c.value);
    }
}

namespace {
// Asks the view for its menu and returns it, shown.
QMenu* OpenViewMenu(QWidget* view)
{
    QContextMenuEvent ask(QContextMenuEvent::Mouse, QPoint(350, 350), view->mapToGlobal(QPoint(350, 350)));
    QApplication::sendEvent(view, &ask);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* Named(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions())
        if (action->text() == name)
            return action;
    return nullptr;
}
}  // namespace

TEST_F(PointerTest, TheViewsMenuSetsTheWindowAsTheSlidersWould)
{
    SetVolume(8, 8, 3, 0.0f, 4095.0f);
    SeriesAttributes& attributes = GetVolume()->attributes;
    attributes.modality = "CT";
    attributes.hasRescale = true;
    attributes.rescaleIntercept = -1024.0;
    attributes.hasWindow = true;
    attributes.windowCenter = 50.0;
    attributes.windowWidth = 100.0;
    Show();
    dialog->UpdateViewControls();
    QWidget* view = dialog->control(SliceViewId);
    struct Case {
        const char* choice;
        int minimum, maximum;
    };
    const Case cases[] = {{"Brain", 1024, 1104},  {"Soft tissue", 864, 1264}, {"Lung", 0, 1174},
                          {"Bone", 524, 2324},    {"Series window", 1024, 1124}, {"Full range", 0, 4095}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        QMenu* menu = OpenViewMenu(view);
        ASSERT_NE(menu, nullptr);
        QStringList names;
        for (QAction* action : menu->actions())
            names.append(action->text());
        EXPECT_EQ(names, (QStringList{"Series window", "Full range", "", "Brain", "Soft tissue", "Lung", "Bone"}));
        QAction* action = Named(menu, QString::fromLatin1(c.choice));
        ASSERT_NE(action, nullptr);
        action->trigger();
        menu->close();
        EXPECT_EQ(slider(WindowMinSliderId)->Position(), c.minimum);
        EXPECT_EQ(slider(WindowMaxSliderId)->Position(), c.maximum);
        EXPECT_EQ(text(WindowMinEditId), QString::number(c.minimum));
        EXPECT_EQ(text(WindowMaxEditId), QString::number(c.maximum));
        EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), {-1, c.minimum, c.maximum, 0, 7, 0, 7, 0, 2}), "");
    }

    // Not CT and without a window of its own: the series' window cannot be chosen.
    attributes.modality = "MR";
    attributes.hasWindow = false;
    QMenu* menu = OpenViewMenu(view);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(Named(menu, "Series window")->isEnabled());
    EXPECT_TRUE(Named(menu, "Full range")->isEnabled());
    menu->close();
}

// Slices at uneven gaps (0, 2, 3 and 104.27 mm): the line's position of a voxel is where its
// slice's own file puts it, not a step of the first two slices away.
TEST_F(PointerTest, UnderUnevenGapsTheLineTellsEachSlicesOwnPosition)
{
    TempFolder folder;
    const double positions[] = {0.0, 2.0, 3.0, 104.27};
    for (int k = 0; k < 4; ++k) {
        DicomSliceFields fields;
        fields.pixelSpacing = "0.5\\0.5";
        fields.imagePosition = "-10\\20\\" + QString::number(positions[k]).toStdString();
        fields.extra = {{0x0020, 0x0037, "1\\0\\0\\0\\1\\0"}};
        WriteSlice(folder.path(), std::to_string(k + 1) + ".dcm", fields);
    }
    Show();
    {
        StderrCapture quiet;
        Drop({folder.path()});
    }
    QWidget* view = dialog->control(SliceViewId);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        slider(SliceSliderId)->setValue(-k);
        PointAt(view, QPoint(1 + 350, 1 + 175));  // voxel (2, 1) of a 4 x 4 slice
        EXPECT_EQ(text(PointerTextId).toStdString(), "voxel (2, 1, " + std::to_string(k) + ")   LPS " +
                                                         Millimetres(-10 + 2 * 0.5, 20 + 1 * 0.5, positions[k]) +
                                                         "   stored 0");
    }
}
