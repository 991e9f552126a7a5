// A volume's stored values rescaled in place, and where its own voxels lie as a NIfTI export
// of it on its own grid places them.
#include "export/NiftiAffine.h"
#include "export/RescaleValues.h"
#include "tests/support/VolumeFixture.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

TEST(RescaleVolume, RescalesEveryValueAndTheRangeOrRefusesMixedRescales)
{
    struct Case {
        const char* name;
        bool hasRescale;
        double slope;
        double intercept;
        bool uniform;
        std::vector<float> values;  // of the two 2 x 1 slices: -5, 0, 7, 2 stored
        float minValue;
        float maxValue;
    };
    const Case cases[] = {
        {"none", false, 1.0, 0.0, true, {-5, 0, 7, 2}, -5, 7},
        {"CT", true, 1.0, -1024.0, true, {-1029, -1024, -1017, -1022}, -1029, -1017},
        {"slope", true, 0.5, 0.25, true, {-2.25f, 0.25f, 3.75f, 1.25f}, -2.25f, 3.75f},
        {"negative slope", true, -2.0, 1.0, true, {11, 1, -13, -3}, -13, 11},
        // 1/3 is not exact: each value is rounded once, from double, to float.
        {"third", true, 1.0 / 3.0, 0.0, true,
         {static_cast<float>(-5.0 / 3.0), 0.0f, static_cast<float>(7.0 / 3.0), static_cast<float>(2.0 / 3.0)},
         static_cast<float>(-5.0 / 3.0), static_cast<float>(7.0 / 3.0)},
        {"mixed", true, 2.0, 0.0, false, {-5, 0, 7, 2}, -5, 7},
    };
    for (const Case& c : cases) {
        TVolume volume;
        FillVolume(volume, 2, 1, {{-5, 0}, {7, 2}}, 1.0, 1.0, 1.0);
        volume.minValue = -5;
        volume.maxValue = 7;
        volume.attributes.hasRescale = c.hasRescale;
        volume.attributes.rescaleSlope = c.slope;
        volume.attributes.rescaleIntercept = c.intercept;
        volume.attributes.rescaleUniform = c.uniform;
        const Status rescaled = RescaleVolume(volume);
        EXPECT_EQ(rescaled.ok(), c.uniform) << c.name;
        if (!c.uniform) {
            EXPECT_EQ(rescaled.message(), "cannot rescale the values: the slices' Rescale Slope and Intercept differ");
        }
        EXPECT_EQ(std::vector<float>({volume.slices[0][0], volume.slices[0][1], volume.slices[1][0],
                                      volume.slices[1][1]}),
                  c.values)
            << c.name;
        EXPECT_EQ(volume.minValue, c.minValue) << c.name;
        EXPECT_EQ(volume.maxValue, c.maxValue) << c.name;
    }
}

TEST(SourceGridAffine, PlacesTheVolumesOwnVoxelsInRasOrGivesThePitches)
{
    TVolume volume;
    FillVolume(volume, 3, 2, {{0}, {0}, {0}, {0}}, 0.5, 0.75, 2.0);
    // Unplaced: the pitches, 1 mm for a missing x or y pitch as the export takes it.
    EXPECT_EQ(SourceGridAffine(volume), (NiftiMatrix{{{0.5, 0, 0, 0}, {0, 0.75, 0, 0}, {0, 0, 2.0, 0}, {0, 0, 0, 1}}}));
    volume.pitchX = -1.0;
    EXPECT_EQ(SourceGridAffine(volume)[0][0], 1.0);
    volume.pitchX = 0.5;

    // Axial, stacked towards the head: x and y negated, z as it is, the first voxel's centre as origin.
    SlicePlacement& first = volume.attributes.first;
    first.hasPosition = first.hasOrientation = true;
    const double position[3] = {-10.0, 20.0, 30.0};
    const double orientation[6] = {1, 0, 0, 0, 1, 0};
    std::copy(position, position + 3, first.position);
    std::copy(orientation, orientation + 6, first.orientation);
    SlicePlacement& second = volume.attributes.second;
    second = first;
    second.position[2] = 32.0;
    EXPECT_EQ(SourceGridAffine(volume),
              (NiftiMatrix{{{-0.5, 0, 0, 10.0}, {0, -0.75, 0, -20.0}, {0, 0, 2.0, 30.0}, {0, 0, 0, 1}}}));
}
