// A dropped folder of several series asks which one to load; the one picked loads as a folder
// does, a cancel keeps what was loaded; one series of any file names loads without asking.
#include "tests/gui/DialogFixture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "toolkit/ChoiceTableDialog.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "volume/TVolume.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {
// A series of files prefix1 suffix, prefix2 suffix, ... of columns x rows signed values:
// the file at z = positions[k] holds base + 100 * k + v, v counting its values.
struct TaggedSeries {
    std::string prefix, suffix;
    // Written to every file of the series: the shared uid makes the files one series, and the
    // other two are shown in the chooser's row.
    std::string uid, number, description;
    int columns, rows;
    // One file per entry, in the order of the file names; the entries need not ascend, which is
    // how a test shuffles names against positions.
    std::vector<int> positions;
    // Keeps the values of two series apart: kFirst spans 0 to 215 and kSecond 5000 to 5129, so a
    // value tells which series was loaded.
    int base;
};

// Writes one file per position, numbered from 1. Files differ by steps of 100 and hold at most 30
// values here, so the value ranges of two files never overlap and each loaded slice can be traced
// to its file.
void WriteTaggedSeries(const std::string& folder, const TaggedSeries& series)
{
    for (size_t k = 0; k < series.positions.size(); ++k) {
        DicomSliceFields fields;
        fields.columns = series.columns;
        fields.rows = series.rows;
        fields.pixelSpacing = "0.5\\0.5";
        // The escaped backslashes are single ones in the file, where DICOM uses them to separate
        // the parts of a value: position 2 becomes x 0, y 0, z 2.
        fields.imagePosition = "0\\0\\" + std::to_string(series.positions[k]);
        for (int v = 0; v < series.columns * series.rows; ++v)
            fields.pixels.push_back(static_cast<uint16_t>(series.base + 100 * static_cast<int>(k) + v));
        // The last entry sets the rows along x and the columns along y, which the chooser shows as
        // "axial".
        fields.extra = {{0x0020, 0x000E, series.uid},
                        {0x0020, 0x0011, series.number},
                        {0x0008, 0x103E, series.description},
                        {0x0008, 0x0060, "MR"},
                        {0x0020, 0x0037, "1\\0\\0\\0\\1\\0"}};
        WriteSlice(folder, series.prefix + std::to_string(k + 1) + series.suffix, fields);
    }
}

// Series 1 ("first", 4 x 4 x 3) in files named after those of series 2 ("second", 6 x 5 x 2),
// so that the catalog's order is not the names'.
const TaggedSeries kFirst = {"z", ".dcm", "1.2.3", "1", "first", 4, 4, {0, 1, 2}, 0};
// Six by five, so that a swap of columns and rows would show.
const TaggedSeries kSecond = {"a", ".dcm", "1.2.4", "2", "second", 6, 5, {0, 1}, 5000};

// Checks every value of the volume slice by slice. fileOfSlice[z] is the index, from 0, of the
// file expected at depth z, so {0, 2, 1} means that the third file written lies in the middle.
// Width and height are not compared here.
void ExpectValues(const TVolume& volume, const TaggedSeries& series, const std::vector<int>& fileOfSlice)
{
    // A wrong depth ends this helper before the loop, which would otherwise read slices the volume
    // does not have.
    ASSERT_EQ(volume.depth, static_cast<int>(fileOfSlice.size()));
    for (size_t z = 0; z < fileOfSlice.size(); ++z)
        for (int v = 0; v < series.columns * series.rows; ++v)
            ASSERT_EQ(volume.slices[z][v], static_cast<float>(series.base + 100 * fileOfSlice[z] + v)) << z << " " << v;
}

// A shown dialog and a folder holding kFirst and kSecond.
class SeriesDropTest : public DialogFixture {
protected:
    void SetUp() override
    {
        // GoogleTest calls only this override, so the base fixture's own preparation has to be
        // called by hand, and before Show.
        DialogFixture::SetUp();
        WriteTaggedSeries(twoSeries.path(), kFirst);
        WriteTaggedSeries(twoSeries.path(), kSecond);
        Show();
    }

    // GoogleTest makes a new fixture object for each test, so a test may add files here without
    // touching the next one's folder.
    TempFolder twoSeries;
};
}  // namespace

TEST_F(SeriesDropTest, SeveralSeriesAskWhichOneInCatalogOrderAndTheOnePickedLoads)
{
    // Rows count from 0, so this is the second series. The answer has to be in place before the
    // drop, which asks and loads before it returns.
    prompts.chosenRow = 1;
    StderrCapture console;
    Drop({twoSeries.path()});
    ASSERT_EQ(prompts.choiceTables.size(), 1u);
    const ChoiceTable& asked = prompts.choiceTables[0];
    EXPECT_EQ(asked.question, "2 series found in " + twoSeries.path() + "\nWhich one is to be loaded?");
    ASSERT_EQ(asked.rows.size(), 2u);
    // Series 1 comes first although its files, z1.dcm to z3.dcm, sort after a1.dcm and a2.dcm.
    EXPECT_EQ(asked.rows[0].cells, (std::vector<std::string>{"", "", "1", "first", "MR", "axial", "4 x 4", "3", "1"}));
    EXPECT_EQ(asked.rows[1].cells, (std::vector<std::string>{"", "", "2", "second", "MR", "axial", "6 x 5", "2", "1"}));
    EXPECT_EQ(asked.rows[0].picture.size(), QSize(64, 64));
    // 6 x 5 grows until its width is 64; the height is then 5 * 64 / 6 = 53.3, so 53.
    EXPECT_EQ(asked.rows[1].picture.size(), QSize(64, 53));

    // Only the load of the picked series is told; reading both series for the rows and pictures
    // adds nothing. The highest value is 5000 + 100 + 29 = 5129.
    EXPECT_EQ(console.text(), "resolution 6 5 2\n[0/2]done...5000.000000 5129.000000\n");
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(dialog->LoadRunning());
    // No busy cursor may be left behind once the load has ended.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GetVolume()->width, 6);
    EXPECT_EQ(GetVolume()->height, 5);
    ExpectValues(*GetVolume(), kSecond, {0, 1});
    // The pitch follows from the files: 0.5 is their pixel spacing and 1.0 the distance between
    // positions 0 and 1.
    ExpectFreshView({"pitch:0.5000 0.5000 1.0000 (mm)\nreso :6 5 2", 6, 5, 2, 5000, 5129});
}

TEST_F(SeriesDropTest, CancelKeepsTheVolumeAndTheViewAsTheyWere)
{
    TempFolder loaded;
    WriteSeries(loaded.path(), 8, 8, ScatteredSlices(8, 8, 3));
    {
        // This capture ends with its block, so the text of the first load stays out of the one
        // checked after the cancel.
        StderrCapture console;
        Drop({loaded.path()});
    }
    // Clip and slice are moved by hand so that a cancel which reset the view would be noticed
    // below.
    spin(ClipXMinEditId)->SetPosition(1);
    slider(SliceSliderId)->setValue(-2);
    const QImage viewBefore = ViewPixels();
    // Copies the 64 values of the first slice; a pointer into the volume would follow any change
    // and compare equal to itself.
    const std::vector<float> firstSlice(GetVolume()->slices[0], GetVolume()->slices[0] + 64);

    // No row chosen stands for the cancelled dialog.
    prompts.chosenRow = std::nullopt;
    StderrCapture console;
    Drop({twoSeries.path()});
    EXPECT_EQ(prompts.choiceTables.size(), 1u);
    EXPECT_EQ(console.text(), "");
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(dialog->LoadRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GetVolume()->depth, 3);
    EXPECT_EQ(std::vector<float>(GetVolume()->slices[0], GetVolume()->slices[0] + 64), firstSlice);
    EXPECT_EQ(text(InformationTextId), "pitch:0.5000 0.5000 1.0000 (mm)\nreso :8 8 3");
    EXPECT_EQ(spin(ClipXMinEditId)->Position(), 1);
    EXPECT_EQ(slider(SliceSliderId)->Position(), -2);
    EXPECT_TRUE(ViewPixels() == viewBefore);

    // And the window takes the next drop.
    prompts.chosenRow = 0;
    // The same folder is asked about again, and this time row 0 is loaded, which shows that the
    // cancel left no load pending.
    Drop({twoSeries.path()});
    ExpectValues(*GetVolume(), kFirst, {0, 1, 2});
}

// The series picked loads as a dropped folder does: its warnings are told in a box after it.
TEST_F(SeriesDropTest, AWarningOfThePickedSeriesIsToldInABox)
{
    TempFolder folder;
    TaggedSeries shuffled = kFirst;
    // z1 lies at 0, z2 at 2 and z3 at 1, so names and positions disagree while the spacing stays
    // even.
    shuffled.positions = {0, 2, 1};
    WriteTaggedSeries(folder.path(), shuffled);
    WriteTaggedSeries(folder.path(), kSecond);
    prompts.chosenRow = 0;
    StderrCapture console;
    Drop({folder.path()});
    const std::string warning =
        "warning: the file names do not follow the slice positions: the slices are loaded in ascending position order";
    // Only the beginning is compared, warning and line end, because the lines of the load itself
    // follow it.
    EXPECT_EQ(console.text().substr(0, warning.size() + 1), warning + "\n");
    // Comparing the whole list also proves that the warning is told once and that no other box
    // appears.
    EXPECT_EQ(prompts.messages, std::vector<std::string>{warning});
    // Ascending positions put the third file in the middle, so the slices start at 0, 200 and 100.
    ExpectValues(*GetVolume(), shuffled, {0, 2, 1});
}

TEST_F(SeriesDropTest, OneSeriesInFilesOfAnyNameLoadsWithoutAsking)
{
    TempFolder folder;
    TaggedSeries named = kFirst;
    // Gives IM0001 to IM0003 without an extension, so the files can only be recognised by their
    // content.
    named.prefix = "IM000";
    named.suffix = "";
    WriteTaggedSeries(folder.path(), named);
    StderrCapture console;
    Drop({folder.path()});
    EXPECT_TRUE(prompts.choiceTables.empty());
    EXPECT_TRUE(prompts.messages.empty());
    // The values run from 0 to 100 * 2 + 15 = 215.
    EXPECT_EQ(console.text(), "resolution 4 4 3\n[0/3]done...0.000000 215.000000\n");
    ExpectValues(*GetVolume(), named, {0, 1, 2});
    ExpectFreshView({"pitch:0.5000 0.5000 1.0000 (mm)\nreso :4 4 3", 4, 4, 3, 0, 215});
}

// A folder with nothing to load, whatever its names, says so in a box and keeps the series
// loaded before; no series is asked for.
TEST_F(SeriesDropTest, AFolderWithoutSlicesKeepsTheVolumeWithoutAsking)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
    };
    const Case cases[] = {
        {"empty", [](const std::string&) {}},
        {"other files", [](const std::string& f) { std::ofstream(f + "/notes") << "not DICOM"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads its own series first, so that there is a volume to keep.
        TempFolder loaded;
        WriteSeries(loaded.path(), 4, 4, ScatteredSlices(4, 4, 3));
        TempFolder folder;
        c.write(folder.path());
        {
            StderrCapture console;
            Drop({loaded.path()});
        }
        // Makes sure that the first load succeeded; without it the checks for a kept volume would
        // mean nothing.
        ASSERT_EQ(GetVolume()->depth, 3);
        StderrCapture console;
        Drop({folder.path()});
        EXPECT_EQ(console.text(), "no file exist\n");
        EXPECT_EQ(GetVolume()->depth, 3);
        EXPECT_EQ(text(InformationTextId), "pitch:0.5000 0.5000 1.0000 (mm)\nreso :4 4 3");
        // The box adds the folder on a second line, while the console has the first line alone.
        EXPECT_EQ(prompts.messages, std::vector<std::string>{"no file exist\n" + folder.path()});
        // The prompts outlive the round, so the message has to go or the next case would find two.
        prompts.messages.clear();
        EXPECT_TRUE(prompts.choiceTables.empty());
    }
}

// A row of the chooser that cannot load (a series of one image) is told in a box; the series
// loaded before stays, with its view and title.
TEST_F(SeriesDropTest, ARowThatCannotLoadKeepsTheSeriesLoadedBefore)
{
    TempFolder loaded;
    WriteSeries(loaded.path(), 4, 4, ScatteredSlices(4, 4, 3));
    // A series of one file whose pixels are gone: listed, and refused when chosen.
    const TaggedSeries lone = {"m", ".dcm", "1.2.5", "3", "lone", 4, 4, {0}, 0};
    // Goes into the fixture's folder beside the two whole series, so the drop has three series to
    // ask about.
    WriteTaggedSeries(twoSeries.path(), lone);
    {
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(twoSeries.file("m1.dcm").c_str()).good());
        // DCMTK may leave large values in the file until they are needed. They are read now
        // because the save below overwrites that very file.
        file.loadAllDataIntoMemory();
        // remove() takes the element out of the dataset and hands it to the caller, who has to
        // delete it.
        delete file.getDataset()->remove(DCM_PixelData);
        ASSERT_TRUE(file.saveFile(twoSeries.file("m1.dcm").c_str(), EXS_LittleEndianExplicit).good());
    }
    {
        StderrCapture quiet;
        Drop({loaded.path()});
    }
    // Copies the 16 values of the middle slice, to compare them with what the volume holds after
    // the refusal.
    const std::vector<float> before(GetVolume()->slices[1], GetVolume()->slices[1] + 16);
    const QString title = dialog->windowTitle();
    spin(ClipYMinEditId)->SetPosition(2);
    StderrCapture console;
    // Picks the row by its description, cell 3, when the question is asked, so the test does not
    // depend on where the chooser lists the series.
    prompts.chooseScript = [this](const ChoiceTable& table) {
        for (size_t row = 0; row < table.rows.size(); ++row)
            if (table.rows[row].cells[3] == "lone")
                prompts.chosenRow = row;
    };
    Drop({twoSeries.path()});
    ASSERT_EQ(prompts.choiceTables.size(), 1u);
    // Only the pixel data was removed; the file still declares its 4 x 4 values, and the message
    // names both facts.
    EXPECT_EQ(prompts.messages.front(),
              "cannot load the series: the first file, m1.dcm, declares 4 x 4 values, but it has no pixel data");
    EXPECT_EQ(GetVolume()->depth, 3);
    // The refusal must leave values, title and clip setting alike untouched, so each is compared
    // with what it was before the drop.
    EXPECT_EQ(std::vector<float>(GetVolume()->slices[1], GetVolume()->slices[1] + 16), before);
    EXPECT_EQ(dialog->windowTitle(), title);
    EXPECT_EQ(spin(ClipYMinEditId)->Position(), 2);
}

// A tree of three patients: the chooser lists them by patient, study and series, and the row
// picked loads that very series.
TEST_F(SeriesDropTest, ATreeOfThreePatientsIsListedByPatientStudyAndSeries)
{
    TempFolder tree;
    const struct {
        const char* folder;
        const char* patient;
        const char* date;
        const char* uid;
        const char* number;
        int columns;
    } series[] = {{"p3/s1", "Carter^C", "20200202", "1.3.1", "1", 5},  {"p1/s2", "Adams^A", "20190101", "1.1.2", "2", 6},
                  {"p1/s1", "Adams^A", "20190101", "1.1.1", "1", 7},  {"p2/s1", "Baker^B", "20180303", "1.2.1", "4", 8},
                  {"p1/late", "Adams^A", "20200101", "1.1.9", "1", 9}};
    for (const auto& one : series) {
        // Two slices at z = 0 and 1 for each series, since a series of a single image would be
        // refused.
        for (int k = 0; k < 2; ++k) {
            DicomSliceFields fields;
            // Each series has a width of its own, from 5 to 9, so the width of the loaded volume
            // tells which one was picked.
            fields.columns = one.columns;
            fields.imagePosition = "0\\0\\" + std::to_string(k);
            fields.extra = {{0x0020, 0x000E, one.uid},
                            {0x0020, 0x0011, one.number},
                            {0x0010, 0x0010, one.patient},
                            {0x0008, 0x0020, one.date}};
            // Makes both levels of a path such as p3/s1 at once, and does nothing on the second
            // slice, when the folder is already there.
            std::filesystem::create_directories(tree.file(one.folder));
            // Every folder holds the same names, IM0 and IM1, so a slice is found only by its
            // folder and name together.
            WriteSlice(tree.file(one.folder), "IM" + std::to_string(k), fields);
        }
    }
    // The row counts in the order shown. By Series Number alone the order would be 1, 1, 1, 2, 4,
    // and row 3 would be Adams's series 2, 6 columns wide.
    prompts.chosenRow = 3;
    StderrCapture console;
    Drop({tree.path()});
    ASSERT_EQ(prompts.choiceTables.size(), 1u);
    std::vector<std::vector<std::string>> listed;
    for (const ChoiceRow& row : prompts.choiceTables[0].rows)
        listed.push_back({row.cells[0], row.cells[1], row.cells[2]});
    // The date outranks the number: Adams's series 1 of 2020 comes after his series 2 of 2019.
    EXPECT_EQ(listed, (std::vector<std::vector<std::string>>{{"Adams^A", "2019-01-01", "1"},
                                                             {"Adams^A", "2019-01-01", "2"},
                                                             {"Adams^A", "2020-01-01", "1"},
                                                             {"Baker^B", "2018-03-03", "4"},
                                                             {"Carter^C", "2020-02-02", "1"}}));
    // Row 3 is Baker's series, 8 columns wide.
    EXPECT_EQ(GetVolume()->depth, 2);
    EXPECT_EQ(GetVolume()->width, 8);
}
