// The planes of the view: an axial plane of whole axes is RenderSlice's picture, byte for byte;
// coronal and sagittal reformats sample each picture axis as RenderSlice samples a slice's,
// with the last slice at the top, and clip by the same box; a narrower span zooms.
#include "tests/support/VolumeFixture.h"
#include "view/PlaneView.h"
#include "view/RenderSlice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Fills the pictures before drawing. It shows which bytes were written, and stays in the fourth
// byte of each pixel, which drawing leaves alone.
constexpr uint8_t kUntouched = 0xAB;

// Whole numbers from 0 to 255, so a voxel's value is its grey under the window [0, 255]. The
// factors make neighbours differ along each axis: (1, 2, 3) gives 7 + 26 + 303 = 336, so 80.
float Value(int x, int y, int z)
{
    return static_cast<float>((x * 7 + y * 13 + z * 101) % 256);
}

// The bytes a pixel of voxel v gets under window [0, 255] and clip box, as RenderSlice colours one.
std::vector<uint8_t> PixelOf(const PlaneVoxel& v, const ClipBox& box)
{
    // The box includes both of its bounds on every axis.
    const bool inside = v.x >= box.xmin && v.x <= box.xmax && v.y >= box.ymin && v.y <= box.ymax &&
                        v.z >= box.zmin && v.z <= box.zmax;
    if (!inside)
        return {192, 0, 0, kUntouched};
    const auto grey = static_cast<uint8_t>(Value(v.x, v.y, v.z));
    return {grey, grey, grey, kUntouched};
}
}  // namespace

TEST(PlaneView, AnAxialPlaneOfWholeAxesIsRenderSlicesPicture)
{
    struct Case {
        int width, height, depth;
        ClipBox box;
    };
    // The sizes cover one voxel per picture position (700), more and fewer voxels than positions,
    // and axes of a single voxel. The last box has its x bounds reversed (40 to -1) and y bounds
    // beyond the volume.
    const Case cases[] = {{700, 700, 3, {0, 699, 0, 699, 0, 2}},
                          {512, 300, 4, {10, 400, 5, 200, 0, 3}},
                          {1024, 1, 2, {800, 1023, 0, 0, 1, 1}},
                          {1, 1024, 3, {0, 0, 0, 1023, 2, 2}},
                          {37, 53, 5, {40, -1, -3, 60, 0, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        TVolume volume;
        FillVolume(volume, c.width, c.height, c.depth, Value);
        for (int k = 0; k < c.depth; ++k) {
            std::vector<uint8_t> slice(kPictureBytes, kUntouched);
            std::vector<uint8_t> plane(kPictureBytes, kUntouched);
            // RenderSlice is given the slice negated, WholePlane as it is; both mean z = k.
            ASSERT_TRUE(RenderSlice(volume, {-k, 10, 200, c.box}, slice.data()));
            ASSERT_TRUE(RenderPlane(volume, 10, 200, c.box, WholePlane(volume, ViewPlane::Axial, k), plane.data()));
            EXPECT_TRUE(slice == plane) << k;
        }
    }
}

TEST(PlaneView, ReformatsSampleEachAxisAsRenderSliceDoesWithTheLastSliceAtTheTop)
{
    TVolume volume;
    FillVolume(volume, 40, 30, 20, Value);
    const ClipBox box = {5, 30, 2, 25, 3, 15};
    struct Case {
        ViewPlane plane;
        int32_t at;
    };
    // The first two planes cross the box. The coronal plane at 0 lies below its ymin of 2, so each
    // of its pixels must have the clipped colour.
    for (const Case& c : {Case{ViewPlane::Coronal, 12}, Case{ViewPlane::Sagittal, 7}, Case{ViewPlane::Coronal, 0}}) {
        SCOPED_TRACE(c.at);
        const PlaneView view = WholePlane(volume, c.plane, c.at);
        std::vector<uint8_t> picture(kPictureBytes, kUntouched);
        ASSERT_TRUE(RenderPlane(volume, 0, 255, box, view, picture.data()));
        // Both edges, positions next to them and the middle, where a rounding or flipping mistake
        // would show.
        for (const int r : {0, 1, 17, 349, 350, 698, 699}) {
            for (const int col : {0, 1, 100, 349, 699}) {
                const PlaneVoxel v = VoxelAt(volume, view, col, r);
                // A coronal picture runs along x (40 voxels), a sagittal one along y (30).
                const int32_t across = SampledIndex(col, c.plane == ViewPlane::Coronal ? 40 : 30);
                EXPECT_EQ(c.plane == ViewPlane::Coronal ? v.x : v.y, across);
                EXPECT_EQ(c.plane == ViewPlane::Coronal ? v.y : v.x, c.at);
                // z runs against the rows: row 0 samples index 0 and gives 19, row 699 samples 19
                // and gives 0.
                EXPECT_EQ(v.z, 19 - SampledIndex(r, 20));
                // Pixels take 4 bytes, row after row: row 1, column 0 starts at byte 700 * 4 =
                // 2800.
                const uint8_t* pixel = &picture[(static_cast<size_t>(r) * kPictureSide + col) * 4];
                EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), PixelOf(v, box)) << r << " " << col;
            }
        }
    }
    // The top row shows the last slice, the bottom row the first.
    const PlaneView coronal = WholePlane(volume, ViewPlane::Coronal, 3);
    EXPECT_EQ(VoxelAt(volume, coronal, 0, 0).z, 19);
    EXPECT_EQ(VoxelAt(volume, coronal, 0, 699).z, 0);
}

TEST(PlaneView, APlaneOutsideItsAxisOrAnEmptyVolumeDrawsNothing)
{
    TVolume volume;
    FillVolume(volume, 8, 6, 4, Value);
    const ClipBox box = WholeClipBox({8, 6, 4});
    // Each position is the first one past its axis (depth 4, height 6, width 8), and the last case
    // is below 0.
    const struct {
        ViewPlane plane;
        int32_t at;
    } outside[] = {{ViewPlane::Axial, 4}, {ViewPlane::Coronal, 6}, {ViewPlane::Sagittal, 8}, {ViewPlane::Sagittal, -1}};
    for (const auto& c : outside) {
        std::vector<uint8_t> picture(kPictureBytes, kUntouched);
        EXPECT_FALSE(RenderPlane(volume, 0, 255, box, WholePlane(volume, c.plane, c.at), picture.data()));
        // A refused plane must leave the buffer alone, not merely return false.
        EXPECT_EQ(picture, std::vector<uint8_t>(kPictureBytes, kUntouched));
    }
    TVolume empty;
    std::vector<uint8_t> picture(kPictureBytes, kUntouched);
    EXPECT_FALSE(RenderPlane(empty, 0, 255, box, WholePlane(empty, ViewPlane::Axial, 0), picture.data()));
}

// A span below the axis's count zooms: each voxel takes more picture positions, from start on.
TEST(PlaneView, ANarrowerSpanZoomsFromItsStart)
{
    const PictureAxis whole = WholeAxis(1024);
    // Count, start and span: 350 voxels from 100 on fill 700 positions, two each. Position 0 shows
    // voxel 100 and position 699 shows 100 + 349 = 449.
    const PictureAxis zoomed = {1024, 100.0, 350.0};
    for (int i = 0; i < kPictureSide; ++i) {
        EXPECT_EQ(PictureIndex(i, whole), SampledIndex(i, 1024));
        EXPECT_EQ(PictureIndex(i, zoomed), 100 + i / 2);
    }
    EXPECT_EQ(PictureStart(0, whole), 0);
    // PictureStart goes the other way, from voxel to first position: (101 - 100) * 2 = 2. A voxel
    // before the start gives 0, and 450, just past the last one shown, gives 700, one past the
    // last position.
    EXPECT_EQ(PictureStart(101, zoomed), 2);
    EXPECT_EQ(PictureStart(99, zoomed), 0);
    EXPECT_EQ(PictureStart(450, zoomed), 700);
    // The start is the first position that shows this voxel or a later one. With 1024 voxels on
    // 700 positions some are skipped, hence "at least" and not "equal". Index 0 is left out
    // because it has no position before it.
    for (const int32_t index : {1, 2, 511, 1023}) {
        const int first = PictureStart(index, whole);
        EXPECT_GE(PictureIndex(first, whole), index);
        EXPECT_LT(PictureIndex(first - 1, whole), index);
    }
}
