// FSL's tables hold the values their files write: what a reader of the files and a caller of
// the tables (the Python module) get is the same number.
#include "export/DiffusionTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::vector<double> Read(const std::string& line)
{
    std::istringstream text(line);
    std::vector<double> values;
    for (std::string value; text >> value;)
        values.push_back(std::strtod(value.c_str(), nullptr));
    return values;
}
}  // namespace

TEST(DiffusionTables, HoldTheValuesTheirFilesWrite)
{
    const double third = 1.0 / std::sqrt(3.0);
    // Along the patient's axes with a step of 2 mm in x: a right-handed frame, x negated.
    const ExportPlacement axial{{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<DiffusionGradient> volumes = {
        {0.0, false, {}},
        {1000.0, true, {1.0, 1e-17, -1e-17}},  // rounding noise is no component, never "-0"
        {1000.5, true, {third, third, third}},
        {3000.123456789, true, {0.0, -0.6, 0.8}},
        {0.0, true, {0.0, 1.0, 0.0}},  // a b = 0 volume has no direction
    };
    const DiffusionTables tables = FslDiffusionTables(volumes, axial);
    EXPECT_EQ(BvalText(tables), "0 1000 1000.5 3000.12 0\n");
    EXPECT_EQ(BvecText(tables), "0 -1 -0.57735 0 0\n0 0 0.57735 -0.6 0\n0 0 0.57735 0.8 0\n");
    EXPECT_EQ(tables.bvals, Read(BvalText(tables)));
    std::istringstream lines(BvecText(tables));
    for (const std::vector<double>& row : tables.bvecs) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(row, Read(line));
        EXPECT_FALSE(std::signbit(row[0])) << line;
    }
}
