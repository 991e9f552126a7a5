#include "series/LoadSeries.h"
#include "series/SeriesScan.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "volume/PatientAxes.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {
// Three sagittal CT slices named against their positions (1.dcm lies at x = 4, 3.dcm at 0), so
// the load takes them in ascending position order: 3.dcm first. rescales[k] is file k's
// "slope\\intercept", empty for none.
void WriteCtSeries(const std::string& folder, const std::vector<std::string>& rescales)
{
    for (int k = 0; k < 3; ++k) {
        DicomSliceFields fields;
        fields.pixelSpacing = "0.5\\0.7";
        fields.imagePosition = std::to_string(4 - 2 * k) + "\\10\\20";
        fields.extra = {{0x0020, 0x0037, "0\\1\\0\\0\\0\\-1"},
                        {0x0008, 0x0060, "CT"},
                        {0x0008, 0x103E, "head " + std::to_string(k)},
                        {0x0028, 0x1050, "40\\400"},
                        {0x0028, 0x1051, "400\\2000"}};
        const std::string& rescale = rescales[static_cast<size_t>(k)];
        if (!rescale.empty()) {
            const size_t cut = rescale.find('\\');
            fields.extra.push_back({0x0028, 0x1053, rescale.substr(0, cut)});
            fields.extra.push_back({0x0028, 0x1052, rescale.substr(cut + 1)});
        }
        WriteSlice(folder, std::to_string(3 - k) + ".dcm", fields);
    }
}
}  // namespace

TEST(SeriesAttributes, ALoadAndAScanTakeThemFromTheFirstSlicesOfTheOrderUsed)
{
    TempFolder folder;
    WriteCtSeries(folder.path(), {"1\\-1024", "1\\-1024", "1\\-1024"});
    TVolume volume;
    SeriesScan scan;
    {
        StderrCapture console;
        ASSERT_TRUE(LoadSeries(volume, folder.path()).ok());
        ASSERT_TRUE(ScanSeries(scan, folder.path(), LoadOptions()).ok());
    }
    for (const SeriesAttributes* attributes : {&volume.attributes, &scan.attributes}) {
        EXPECT_EQ(attributes->modality, "CT");
        EXPECT_EQ(attributes->description, "head 2");  // 1.dcm, the file at x = 0
        EXPECT_TRUE(attributes->hasRescale);
        EXPECT_EQ(attributes->rescaleSlope, 1.0);
        EXPECT_EQ(attributes->rescaleIntercept, -1024.0);
        EXPECT_TRUE(attributes->rescaleUniform);
        EXPECT_TRUE(attributes->hasWindow);
        EXPECT_EQ(attributes->windowCenter, 40.0);
        EXPECT_EQ(attributes->windowWidth, 400.0);
        EXPECT_EQ(attributes->first.position[0], 0.0);
        EXPECT_EQ(attributes->second.position[0], 2.0);
    }
    // Sagittal: the normal is -x, the slices run along +x, against it. The last voxel of the
    // 4 x 4 x 3 volume lies 3 columns (0.7 mm) along y, 3 rows (0.5 mm) down z and 2 slices along x.
    const std::optional<PatientVector> last = VoxelToPatient(volume, 3, 3, 2);
    ASSERT_TRUE(last.has_value());
    EXPECT_DOUBLE_EQ(last->x, 2 * volume.pitchZ);
    EXPECT_DOUBLE_EQ(last->y, 12.1);
    EXPECT_DOUBLE_EQ(last->z, 18.5);
}

TEST(SeriesAttributes, TheRescaleIsUniformWhenEverySliceHasTheFirstOnes)
{
    struct Case {
        const char* name;
        std::vector<std::string> rescales;  // in file order: the last file is the first slice
        bool hasRescale;
        bool uniform;
    };
    const Case cases[] = {
        {"none at all", {"", "", ""}, false, true},
        {"the same", {"2\\-3", "2\\-3", "2\\-3"}, true, true},
        {"another intercept", {"2\\-3", "2\\-4", "2\\-3"}, true, false},
        {"another slope", {"1\\-3", "2\\-3", "2\\-3"}, true, false},
        {"one without", {"", "2\\-3", "2\\-3"}, true, false},
        {"only the first", {"", "", "2\\-3"}, true, false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteCtSeries(folder.path(), c.rescales);
        TVolume volume;
        StderrCapture console;
        ASSERT_TRUE(LoadSeries(volume, folder.path()).ok()) << c.name;
        EXPECT_EQ(volume.attributes.hasRescale, c.hasRescale) << c.name;
        EXPECT_EQ(volume.attributes.rescaleUniform, c.uniform) << c.name;
    }
}
