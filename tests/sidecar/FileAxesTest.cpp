#include "sidecar/FileAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

TEST(FileAxes, NamesTheFileAxisNearestADirectionWithItsSign)
{
    const FileAxes straight = {{2, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    // A file whose rows and columns were flipped for NIfTI's RAS+ order: i towards the
    // patient's right, j towards the front.
    const FileAxes flipped = {{-2, 0, 0}, {0, -2, 0}, {0, 0, 3}};
    // A sagittal file: i along y, j against z, k along x; slightly oblique.
    const FileAxes sagittal = {{0, 1, 0.1}, {0, 0.1, -1}, {1, 0, 0}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        PatientVector direction;
        FileAxes axes;
        std::optional<std::string> axis;
    };
    const Case cases[] = {
        {"down the columns", {0, 1, 0}, straight, "j"},
        {"against the rows", {-1, 0, 0}, straight, "i-"},
        {"down the columns, flipped", {0, 1, 0}, flipped, "j-"},
        {"along the rows, flipped", {1, 0, 0}, flipped, "i-"},
        {"slice to slice", {0, 0, 1}, flipped, "k"},
        {"oblique, nearest", {0.3, 0.9, 0.1}, straight, "j"},
        {"sagittal head to foot", {0, 0, -1}, sagittal, "j"},
        {"sagittal left", {1, 0, 0}, sagittal, "k"},
        {"between two axes", {1, 1, 0}, straight, std::nullopt},
        {"no length", {0, 0, 0}, straight, std::nullopt},
        {"not finite", {nan, 1, 0}, straight, std::nullopt},
        {"an axis without length", {0, 1, 0}, FileAxes{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileAxisAlong(c.direction, c.axes), c.axis);
    }
}
