// The view's pixels are RenderSlice's picture of the slice that the controls select.
#include "volume/TVolume.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "tests/gui/DialogFixture.h"
#include "tests/gui/ViewPicture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <QTest>

namespace {
using SliceViewTest = DialogFixture;

// 40 x 30 x 3 values that differ from voxel to voxel, so that a misplaced pixel shows.
void WritePattern(const std::string& folder)
{
    std::vector<std::vector<int16_t>> slices(3);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                slices[k].push_back(static_cast<int16_t>((x * 37 + y * 101 + k * 211) % 1000 - 300));
    WriteSeries(folder, 40, 30, slices);
}
}  // namespace

TEST_F(SliceViewTest, ShowsRenderSlicesPictureOfTheControlsSettings)
{
    TempFolder folder;
    WritePattern(folder.path());
    Show();
    StderrCapture console;
    Drop({folder.path()});
    const int lowest = static_cast<int>(GetVolume()->minValue);
    const int highest = static_cast<int>(GetVolume()->maxValue);

    // The slider's position is the slice number negated: -1 is the middle slice of three, with the
    // window and the clip ranges fully open.
    ViewSettings settings{-1, lowest, highest, 0, 39, 0, 29, 0, 2};
    EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), settings), "");

    Type(ClipXMinEditId, "7");
    Type(ClipYMaxEditId, "20");
    // End takes the slider to its maximum, 0, which is slice 0; the two page keys then narrow the
    // window from both sides.
    QTest::keyClick(slider(SliceSliderId), Qt::Key_End);
    QTest::keyClick(slider(WindowMinSliderId), Qt::Key_PageUp);
    QTest::keyClick(slider(WindowMaxSliderId), Qt::Key_PageDown);
    settings = {0, lowest + slider(WindowMinSliderId)->pageStep(), highest - slider(WindowMaxSliderId)->pageStep(),
                7, 39, 0, 20, 0, 2};
    EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), settings), "");

    // The maximum goes first, so that the minimum typed next meets it and has to give way.
    Type(ClipZMaxEditId, "1");
    Type(ClipZMinEditId, "1");  // corrected to 0; slice 0 stays inside
    QTest::keyClick(slider(SliceSliderId), Qt::Key_Home);  // slice 2, now outside: all clip colour
    settings = {-2, settings.windowMin, settings.windowMax, 7, 39, 0, 20, 0, 1};
    EXPECT_EQ(CompareWithRenderSlice(ViewPixels(), settings), "");
    // Names the clip colour outright, which a comparison with RenderSlice's own picture cannot do.
    EXPECT_EQ(ViewPixels().pixel(350, 350), qRgb(0, 0, 192));
}

TEST_F(SliceViewTest, DrawsOnlyTheFrameWithoutAVolume)
{
    Show();
    const QImage view = ViewPixels();
    // Taken from the palette, since the window colour depends on the style in use.
    const QRgb background = dialog->palette().color(QPalette::Window).rgb();
    EXPECT_EQ(view.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(view.pixel(699, 350), qRgb(0, 0, 0));
    EXPECT_EQ(view.pixel(1, 1), background);
    EXPECT_EQ(view.pixel(350, 350), background);
}
