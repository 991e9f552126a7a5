// The chooser's rows made of the series found: their texts, and the picture of each one's
// middle slice.
#include "SeriesChooser.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

// Each file is the same ramp of 4096 values, shifted. The middle one runs from 500 to 12785, so v
// maps to v * 255 / 4095: 8 gives 0.498 and is 0, 9 gives 0.56 and is 1. A range taken over the
// three files, -7000 to 12785, would turn the first pixel from 0 into 97.
TEST(SeriesChooser, TheMiddleSlicesPictureIsWindowedToItsOwnRangeAndFitsIn64)
{
    TempFolder folder;
    // Three 64 x 64 files; the middle one holds 500 + 3 v.
    std::vector<std::vector<int16_t>> square(3);
    // The outer files lie 7000 lower, at -7000 and -6000 for v = 0, which pulls their lowest
    // values far below the middle file's. All values still fit in 16 signed bits.
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 64 * 64; ++v)
            square[k].push_back(static_cast<int16_t>(k * 500 + 3 * v - (k == 1 ? 0 : 7000)));
    WriteSeries(folder.path(), 64, 64, square);
    StderrCapture console;
    const QImage picture = MiddleSlicePicture(
        DiscoveredSeries{1, "", "", "", "", "", "", "", 64, 64, folder.path(), {"1.dcm", "2.dcm", "3.dcm"}, {}});
    ASSERT_EQ(picture.size(), QSize(64, 64));
    // The slice is already 64 x 64, so no scaling blends neighbours and pixel (v % 64, v / 64) is
    // value v exactly.
    for (int v = 0; v < 64 * 64; ++v) {
        // v * 255 / 4095 never falls on a half, so the expected grey does not depend on how ties
        // are rounded.
        const int expected = static_cast<int>(std::lround(v * 255.0 / 4095.0));
        ASSERT_EQ(qGray(picture.pixel(v % 64, v / 64)), expected) << v;
    }
    EXPECT_EQ(console.text(), "");
}

TEST(SeriesChooser, PicturesOfOtherSizesFitAndUnreadableFilesHaveNone)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> write;
        QSize size;  // empty: no picture
    };
    // Makes a writer of one file, "only", with the values 0, 1, 2, ... and an optional last change
    // to its fields.
    const auto slice = [](int columns, int rows, std::function<void(DicomSliceFields&)> change) {
        // The writer runs long after this call has returned, so it must hold copies of columns,
        // rows and change; references to them would dangle.
        return [=](const std::string& folder) {
            DicomSliceFields fields;
            fields.columns = columns;
            fields.rows = rows;
            for (int v = 0; v < columns * rows; ++v)
                fields.pixels.push_back(static_cast<uint16_t>(v));
            // A nullptr passed for change makes an empty std::function, which would throw if it
            // were called.
            if (change)
                change(fields);
            WriteSlice(folder, "only", fields);
        };
    };
    // The longer side becomes 64 and the other follows: 16 x 8 grows fourfold to 64 x 32, and 40 x
    // 400 shrinks by 0.16 to 6.4 x 64, which gives 6 x 64.
    const Case cases[] = {
        {"small, grown", slice(16, 8, nullptr), QSize(64, 32)},
        {"tall, shrunk", slice(40, 400, nullptr), QSize(6, 64)},
        {"32 bits allocated",
         slice(4, 4,
               [](DicomSliceFields& f) {
                   f.bitsAllocated = 32;
                   // Two 16-bit entries for each of the 16 values fill the 32 bits declared, so it
                   // is the depth and not a shortage of data that leaves this case without a
                   // picture.
                   f.pixels.assign(32, 1);
               }),
         QSize()},
        {"8 bits allocated, read", slice(4, 4, [](DicomSliceFields& f) {
             f.bitsAllocated = 8;
             f.pixels.assign(16, 1);
         }),
         QSize(64, 64)},
        {"no pixel data", slice(4, 4, [](DicomSliceFields& f) { f.writePixelData = false; }), QSize()},
        {"not DICOM", [](const std::string& folder) { std::ofstream(folder + "/only") << "not DICOM"; }, QSize()},
        {"missing", [](const std::string&) {}, QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.write(folder.path());
        // Capturing starts after the file is written, so the text checked below is that of the
        // picture alone: a file that cannot be read gives a null picture and no message.
        StderrCapture console;
        // The series claims 4 x 4 in every case while the first two files are 16 x 8 and 40 x 400,
        // so the sizes expected come from the file read and not from the catalog's entry.
        const QImage picture =
            MiddleSlicePicture(DiscoveredSeries{1, "", "", "", "", "", "", "", 4, 4, folder.path(), {"only"}, {}});
        // A default QSize is -1 x -1 and counts as empty, which marks the cases without a picture.
        if (c.size.isEmpty())
            EXPECT_TRUE(picture.isNull());
        else
            EXPECT_EQ(picture.size(), c.size);
        EXPECT_EQ(console.text(), "");
    }
    // One value throughout is black.
    TempFolder flat;
    // With all 64 values at 123 the range is zero wide, so there is no span to divide by; the
    // picture is still made, at full size.
    WriteSeries(flat.path(), 8, 8, {std::vector<int16_t>(64, 123)});
    const QImage black =
        MiddleSlicePicture(DiscoveredSeries{1, "", "", "", "", "", "", "", 8, 8, flat.path(), {"1.dcm"}, {}});
    ASSERT_EQ(black.size(), QSize(64, 64));
    EXPECT_EQ(qGray(black.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(black.pixel(63, 63)), 0);
}

TEST(SeriesChooser, TheTableHasARowPerSeriesInCatalogOrderWithItsPicture)
{
    TempFolder folder;
    // Only the first series has files on disk; the names of the other two lead nowhere.
    WriteSeries(folder.path(), 4, 4, {std::vector<int16_t>(16, 1), std::vector<int16_t>(16, 2)});
    SeriesCatalog catalog;
    catalog.series.push_back(
        DiscoveredSeries{1, "1.2.3", "7", "T1 axial", "MR", "", "", "axial", 4, 4, folder.path(), {"1.dcm", "2.dcm"}, {}});
    catalog.series.push_back(
        DiscoveredSeries{2, "", "", "", "CT", "", "", "", 512, 256, folder.path(), {"gone1", "gone2", "gone3"}, {}});
    // A run of three volumes of two slices each: one row, its slices those of one volume.
    DiscoveredSeries run;
    run.index = 3;
    run.number = "9";
    run.description = "bold";
    run.modality = "MR";
    run.orientation = "axial";
    run.columns = 8;
    run.rows = 8;
    run.folder = folder.path();
    // The six names are divided among the volumes by the indices below, the first volume taking
    // v1a and v1b.
    run.names = {"v1a", "v1b", "v2a", "v2b", "v3a", "v3b"};
    run.volumes = {{0, 1}, {2, 3}, {4, 5}};
    catalog.series.push_back(run);
    const ChoiceTable choices = SeriesChoiceTable(catalog, "3 series found in /data");
    EXPECT_EQ(choices.question, "3 series found in /data");
    // Ten headings stand over nine cells: the picture takes the first column and is no cell, so
    // cells[0] belongs under "Patient".
    EXPECT_EQ(choices.headings,
              (std::vector<std::string>{"Middle slice", "Patient", "Study date", "Series", "Description", "Modality",
                                        "Orientation", "Size", "Slices", "Volumes"}));
    EXPECT_EQ(choices.pictureSide, 64);
    ASSERT_EQ(choices.rows.size(), 3u);
    EXPECT_EQ(choices.rows[0].cells,
              (std::vector<std::string>{"", "", "7", "T1 axial", "MR", "axial", "4 x 4", "2", "1"}));
    // The texts come from the catalog alone: size and slice count stand although none of the three
    // files exists. A series with no volumes listed counts as one volume.
    EXPECT_EQ(choices.rows[1].cells, (std::vector<std::string>{"", "", "", "", "CT", "", "512 x 256", "3", "1"}));
    EXPECT_EQ(choices.rows[2].cells, (std::vector<std::string>{"", "", "9", "bold", "MR", "axial", "8 x 8", "2", "3"}));
    EXPECT_EQ(choices.rows[0].picture.size(), QSize(64, 64));
    // A picture that cannot be made leaves its row in the table with a null image.
    EXPECT_TRUE(choices.rows[1].picture.isNull());
}

// A series held by one multi-frame file shows its middle frame of the series' own.
TEST(SeriesChooser, AMultiFrameSeriesShowsItsMiddleFrame)
{
    TempFolder folder;
    DicomSliceFields frames;
    frames.numberOfFrames = 3;
    frames.pixelRepresentation = 0;
    // The outer frames are 7 throughout and would show black all over; only frame 1 has a range,
    // falling from 15 to 0, so a white first corner proves that it was the one taken.
    for (int f = 0; f < 3; ++f)
        for (int v = 0; v < 16; ++v)
            frames.pixels.push_back(static_cast<uint16_t>(f == 1 ? 15 - v : 7));
    WriteSlice(folder.path(), "frames", frames);
    // There is one name but three frames, so the middle has to be found among the frames 0, 1, 2
    // and not among the files.
    DiscoveredSeries series{1, "", "", "", "", "", "", "", 4, 4, folder.path(), {"frames"}, {0, 1, 2}};
    StderrCapture console;
    const QImage picture = MiddleSlicePicture(series);
    ASSERT_EQ(picture.size(), QSize(64, 64));
    EXPECT_EQ(qGray(picture.pixel(0, 0)), 255);  // frame 1's 15, its highest
    EXPECT_EQ(qGray(picture.pixel(63, 63)), 0);  // and its 0
    EXPECT_EQ(console.text(), "");
}

// The chooser's rows run by patient, then study date, then as the catalog (by Series Number);
// a study date shows as YYYY-MM-DD.
TEST(SeriesChooser, RowsRunByPatientThenStudyThenSeries)
{
    SeriesCatalog catalog;
    const struct {
        const char* number;
        const char* patient;
        const char* date;
    } found[] = {{"1", "Zeta^Z", "20200101"}, {"2", "Alpha^A", "20210505"}, {"3", "Alpha^A", "20190101"},
                 {"4", "Mid^M", "2018"},      {"5", "Alpha^A", "20210505"}, {"6", "", ""}};
    for (const auto& one : found) {
        DiscoveredSeries series;
        series.index = static_cast<int32_t>(catalog.series.size()) + 1;
        series.number = one.number;
        series.patientName = one.patient;
        series.studyDate = one.date;
        catalog.series.push_back(series);
    }
    // The empty patient name sorts first. Alpha's 2019 study precedes those of 2021, and series 2
    // and 5, equal in patient and date, keep their catalog order.
    const SeriesCatalog sorted = ChoiceOrder(catalog);
    std::vector<std::string> numbers;
    for (const DiscoveredSeries& series : sorted.series)
        numbers.push_back(series.number);
    EXPECT_EQ(numbers, (std::vector<std::string>{"6", "3", "2", "5", "4", "1"}));
    // The table keeps the order it is given, so row 1 is series 3 and row 4 is series 4.
    const ChoiceTable choices = SeriesChoiceTable(sorted, "");
    EXPECT_EQ(choices.rows[1].cells[0], "Alpha^A");
    EXPECT_EQ(choices.rows[1].cells[1], "2019-01-01");
    // Only a full eight-digit date gets its dashes; a shorter one such as "2018" is shown as it
    // stands.
    EXPECT_EQ(choices.rows[4].cells[1], "2018");
}
