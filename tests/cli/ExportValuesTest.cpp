/*
 * Runs the command-line convert on tiny two-slice series and reads the written files byte by byte,
 * to pin down sample values, scaling fields, pitches, file names and warnings. The series are
 * small enough that the expected samples can be listed in full, and they are exported at full
 * resolution, so stored and exported samples can be matched one to one unless other pitches are
 * given. The tests share the fixed offsets of the formats: samples begin at byte 352 of a NIfTI
 * file and at byte 36 of a .traw3D_ss file. Standard error is compared as exact text, often by its
 * beginning or end, so the order of messages is tested too.
 */
#include "tests/support/ChildProcess.h"
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// What an export's samples are (stored or rescaled values, clamped to 16 bits), and the pitches
// it takes when the series has none.
namespace {
// Two 2 x 2 slices 1 mm apart, of 1 mm pixels unless spacing says otherwise: a full-resolution
// export is the slices themselves. rescales[k] is slice k's "slope\\intercept", empty for none.
void WriteTwoSlices(const std::string& folder, const std::vector<std::vector<uint16_t>>& values,
                    const std::vector<std::string>& rescales, std::optional<std::string> spacing = "1\\1",
                    int pixelRepresentation = 1)
{
    for (int k = 0; k < 2; ++k) {
        DicomSliceFields fields;
        fields.columns = 2;
        fields.rows = 2;
        // 1 marks the stored samples as signed, 0 as unsigned; the clamping test needs 0 to get
        // values above 32767.
        fields.pixelRepresentation = pixelRepresentation;
        fields.pixels = values[static_cast<size_t>(k)];
        // nullopt stands for a series without Pixel Spacing; the pitch test relies on it.
        fields.pixelSpacing = spacing;
        fields.imagePosition = "0\\0\\" + std::to_string(k);
        fields.extra = {{0x0020, 0x0037, "1\\0\\0\\0\\1\\0"}, {0x0008, 0x103E, "head"}};
        const std::string& rescale = rescales[static_cast<size_t>(k)];
        // Without a rescale neither element is written, which is not the same as writing 1 and 0.
        // Otherwise the text is cut at its backslash: "2\\-1024" gives slope 2 and intercept
        // -1024.
        if (!rescale.empty()) {
            fields.extra.push_back({0x0028, 0x1053, rescale.substr(0, rescale.find('\\'))});
            fields.extra.push_back({0x0028, 0x1052, rescale.substr(rescale.find('\\') + 1)});
        }
        WriteSlice(folder, std::to_string(k + 1) + ".dcm", fields);
    }
}

// Bytes after the last whole float are left out, and a file no longer than offset gives an empty
// list, which then fails the comparison with the expected samples.
std::vector<float> FloatsAfter(const std::string& bytes, size_t offset)
{
    std::vector<float> samples;
    // The bound is written as i + 3 < size because size - 3 would wrap around for a file shorter
    // than three bytes.
    for (size_t i = offset; i + 3 < bytes.size(); i += 4) {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + i, 4);
        samples.push_back(sample);
    }
    return samples;
}

// Joins the bytes as little endian, low byte first: 00 FC becomes 0xFC00, which is -1024 as a
// signed sample.
std::vector<int16_t> SamplesAfter(const std::string& bytes, size_t offset)
{
    std::vector<int16_t> samples;
    // The casts to unsigned char keep a byte of 0x80 or more from being sign-extended, which would
    // set the bits of the high byte.
    for (size_t i = offset; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) |
                                               static_cast<unsigned char>(bytes[i + 1]) << 8));
    return samples;
}

// A NIfTI-1 file's scl_slope, scl_inter and descrip, at their places in the header.
struct NiftiScaling {
    float slope = 0.0f;
    float intercept = 0.0f;
    std::string description;
};

// Reads the fields at bytes 112, 116 and 148. A file too short for a header gives a slope of 0,
// which no test here expects, so it fails there instead of being read past its end.
NiftiScaling ScalingOf(const std::string& bytes)
{
    NiftiScaling scaling;
    if (bytes.size() < 352)
        return scaling;
    std::memcpy(&scaling.slope, bytes.data() + 112, 4);
    std::memcpy(&scaling.intercept, bytes.data() + 116, 4);
    // The description field is 80 bytes, padded with zeros. The copy is bounded to these 80 and
    // then cut at the first zero, so that it compares equal to a plain text.
    scaling.description = std::string(bytes.data() + 148, 80).c_str();
    return scaling;
}

// Each value is its own index with x running fastest, then y, then the slice, so samples written
// in a wrong order show at once.
const std::vector<std::vector<uint16_t>> kValues = {{0, 1, 2, 3}, {4, 5, 6, 7}};
}  // namespace

// Exports the same series twice. Stored samples leave the scaling to the header; rescaled ones
// already contain it, so their header must say 1 and 0 or a reader would apply the rescale a
// second time. The stored value 3, for example, is exported as 2 x 3 - 1024 = -1018.
TEST(ExportValues, NiftiCarriesAUniformRescaleAndRescaledValuesAreExported)
{
    TempFolder series;
    TempFolder out;
    WriteTwoSlices(series.path(), kValues, {"2\\-1024", "2\\-1024"});
    struct Case {
        const char* name;
        std::vector<std::string> options;
        float slope, intercept;
        std::vector<float> samples;  // signed 16-bit stored values, floats of rescaled ones
        const char* description;
    };
    const Case cases[] = {
        {"stored", {}, 2.0f, -1024.0f, {0, 1, 2, 3, 4, 5, 6, 7}, "head"},
        {"rescaled",
         {"--values", "rescaled"},
         1.0f,
         0.0f,
         {-1024, -1022, -1020, -1018, -1016, -1014, -1012, -1010},
         "rescaled values; head"},
    };
    // Brings both sample types to float for one comparison; a float holds each 16-bit integer
    // exactly.
    const auto samplesOf = [](const std::string& bytes, bool floats) {
        if (floats)
            return FloatsAfter(bytes, 352);
        const std::vector<int16_t> words = SamplesAfter(bytes, 352);
        return std::vector<float>(words.begin(), words.end());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"convert", series.path(), out.file("v"), "--nifti"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun run = RunCli(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string bytes = FileText(out.file("v.nii"));
        // The case with options is the rescaled one, and having options is what selects reading as
        // floats.
        EXPECT_EQ(samplesOf(bytes, !c.options.empty()), c.samples);
        const NiftiScaling scaling = ScalingOf(bytes);
        EXPECT_EQ(scaling.slope, c.slope);
        EXPECT_EQ(scaling.intercept, c.intercept);
        EXPECT_EQ(scaling.description, c.description);
    }
    // The NRRD header says what rescaled samples are.
    ASSERT_EQ(RunCli({"convert", series.path(), out.file("r"), "--nrrd", "--values", "rescaled"}).status, 0);
    // Unlike the NIfTI export, the NRRD export keeps rescaled samples as 16-bit integers, in a
    // .traw3D_ss file with the header beside it.
    EXPECT_EQ(SamplesAfter(FileText(out.file("r.traw3D_ss")), 36),
              (std::vector<int16_t>{-1024, -1022, -1020, -1018, -1016, -1014, -1012, -1010}));
    const std::string header = FileText(out.file("r.traw3D_ss.nhdr"));
    EXPECT_NE(header.find("\nvalues:=rescaled: Rescale Slope 2 x stored + Rescale Intercept -1024\ndata file: "),
              std::string::npos)
        << header;
}

// One slope and intercept cannot describe slices that differ. Exporting stored values still
// succeeds, with a warning and a neutral scaling of 1 and 0, while exporting rescaled values is
// refused with status 1.
TEST(ExportValues, SlicesOfDifferentRescalesAreToldAndNotRescaled)
{
    TempFolder series;
    TempFolder out;
    WriteTwoSlices(series.path(), kValues, {"2\\-1024", "1\\0"});
    const CliRun stored = RunCli({"convert", series.path(), out.file("v.nii")});
    ASSERT_EQ(stored.status, 0) << stored.err;
    EXPECT_NE(stored.err.find("\nwarning: the slices' Rescale Slope and Intercept differ: the NIfTI file's scl_slope and "
                              "scl_inter are 1 and 0\nresolution (2 2 2)\n"),
              std::string::npos)
        << stored.err;
    const NiftiScaling scaling = ScalingOf(FileText(out.file("v.nii")));
    EXPECT_EQ(scaling.slope, 1.0f);
    EXPECT_EQ(scaling.intercept, 0.0f);

    const CliRun rescaled = RunCli({"convert", series.path(), out.file("r"), "--values", "rescaled"});
    EXPECT_EQ(rescaled.status, 1);
    EXPECT_NE(rescaled.err.find("\ncannot export rescaled values: the slices' Rescale Slope and Intercept differ\n"),
              std::string::npos)
        << rescaled.err;
    // A refused export leaves no output file.
    EXPECT_FALSE(PathExists(out.file("r.traw3D_ss")));
}

// Counts the samples changed by clamping, not the slices or the distinct values.
TEST(ExportValues, ClampedSamplesAreCountedInALastWarning)
{
    TempFolder series;
    TempFolder out;
    // Unsigned: 65535, 40000 and 32768 lie above the 16-bit range, 32767 does not.
    WriteTwoSlices(series.path(), {{65535, 40000, 5, 6}, {0, 0, 32767, 32768}}, {"", ""}, "1\\1", 0);
    const CliRun run = RunCli({"convert", series.path(), out.file("v")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The text is compared with the end of standard error, so the warning has to follow the
    // progress lines and nothing may come after it.
    const std::string end = ExportProgress(2) + "\nwarning: 3 samples lay outside -32768..32767 and were clamped to it\n";
    ASSERT_GE(run.err.size(), end.size());
    EXPECT_EQ(run.err.substr(run.err.size() - end.size()), end) << run.err;
    EXPECT_EQ(SamplesAfter(FileText(out.file("v.traw3D_ss")), 36),
              (std::vector<int16_t>{32767, 32767, 5, 6, 0, 0, 32767, 32767}));
    // Within the range, nothing is told.
    TempFolder plain;
    WriteTwoSlices(plain.path(), kValues, {"", ""});
    const CliRun quiet = RunCli({"convert", plain.path(), out.file("q")});
    EXPECT_EQ(quiet.err.find("clamped"), std::string::npos) << quiet.err;
}

TEST(ExportValues, WithoutPixelSpacingTheExportTakesOneMillimetreOrTheGivenPitches)
{
    TempFolder series;
    TempFolder out;
    WriteTwoSlices(series.path(), kValues, {"", ""}, std::nullopt);
    // 0 and 7 are the smallest and largest stored values. These lines come before the export
    // chooses its pitches and are the same for both cases.
    const std::string loaded = "resolution 2 2 2\n[0/2]done...0.000000 7.000000\n";
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string linesBeforeCounts;
        const char* counts;
        const char* pitchLine;
    };
    // Given pitches silence the warning and set the grid: two slices of 2 mm make 4 mm, which at
    // the finest pitch of 0.5 mm is 8 output slices, while the 2 x 2 pixels stay as they are.
    const Case cases[] = {
        {"none",
         {},
         "warning: the series has no Pixel Spacing: the export takes 1 mm between its columns and rows (--pitch X,Y,Z "
         "sets the pitches)\n",
         "2 2 2\n",
         "pitch      (1.000000 1.000000 1.000000)\n"},
        {"given", {"--pitch", "0.5,0.5,2"}, "", "2 2 8\n", "pitch      (0.500000 0.500000 0.500000)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"convert", series.path(), out.file("v")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun run = RunCli(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // As the beginning is compared whole, a warning that should not be there fails the case
        // with given pitches.
        const std::string start = loaded + c.linesBeforeCounts + c.counts;
        EXPECT_EQ(run.err.substr(0, start.size()), start);
        EXPECT_NE(run.err.find(c.pitchLine), std::string::npos) << run.err;
    }
    // info keeps the series' own pitches: none.
    EXPECT_EQ(RunCli({"info", series.path()}).out.substr(0, 50),
              "{\"width\":2,\"height\":2,\"depth\":2,\"pitch\":[-1,-1,1],");
    // Too few numbers, too many, a zero, a nan, letters and a trailing space: each is a usage
    // error (status 2) that repeats the argument as it was typed.
    for (const char* bad : {"1,2", "1,2,3,4", "0,1,1", "1,1,nan", "a,b,c", "1,1,1 "}) {
        const CliRun run = RunCli({"convert", series.path(), out.file("v"), "--pitch", bad});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  std::string("quarnel-cli: --pitch takes three positive numbers of mm X,Y,Z, not ") + bad);
    }
}

TEST(ExportValues, ANiftiOutIsNamedByItsEndingOrByTheOption)
{
    TempFolder series;
    TempFolder out;
    WriteTwoSlices(series.path(), kValues, {"", ""});
    struct Case {
        std::vector<std::string> options;
        const char* out;
        const char* written;
        bool compressed;
    };
    // An ending of .nii or .nii.gz is kept and decides about compression. With --nifti another
    // name gets .nii added after it, even one that ends in .traw3D_ss.
    const Case cases[] = {
        {{}, "a.nii", "a.nii", false},
        {{}, "b.nii.gz", "b.nii.gz", true},
        {{"--nifti"}, "c", "c.nii", false},
        {{"--nifti"}, "d.nii.gz", "d.nii.gz", true},
        {{"--nifti"}, "e.traw3D_ss", "e.traw3D_ss.nii", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"convert", series.path(), out.file(c.out)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(RunCli(arguments).status, 0) << c.out;
        // The file is read under the expected name; 348 is 0x015C, hence the bytes 5C 01 at the
        // start of an uncompressed one.
        const std::string bytes = FileText(out.file(c.written));
        ASSERT_GE(bytes.size(), 4u) << c.out;
        // gzip's magic, or a NIfTI-1 header's size (348, little endian).
        EXPECT_EQ(bytes.substr(0, 2), c.compressed ? std::string("\x1f\x8b") : std::string("\x5c\x01")) << c.out;
    }
    // A .nii ending contradicts --nrrd, and an unknown word after --values is not accepted: both
    // are usage errors.
    EXPECT_EQ(RunCli({"convert", series.path(), out.file("f.nii"), "--nrrd"}).status, 2);
    EXPECT_EQ(RunCli({"convert", series.path(), out.file("g"), "--values", "hounsfield"}).status, 2);

    // nibabel reads the compressed file as the plain one.
    const char read[] = R"(
import sys, nibabel, numpy
for path in sys.argv[1:]:
    image = nibabel.load(path)
    print(image.shape, list(numpy.asanyarray(image.dataobj).flatten(order='F')))
)";
    // Reads two files left in out by the loop above. Flattening in order 'F' lets the first axis
    // run fastest, the order in which the samples are stored.
    const std::optional<std::string> printed =
        RunToEnd({"/usr/bin/python3", "-c", read, out.file("a.nii"), out.file("b.nii.gz")}, {}, std::chrono::minutes(1));
    if (!printed)
        GTEST_SKIP() << "/usr/bin/python3 with nibabel (python3-nibabel) is not installed";
    const std::string line = "(2, 2, 2) [0, 1, 2, 3, 4, 5, 6, 7]\n";
    EXPECT_EQ(*printed, line + line);
}

// A rescale beyond the float range gives the 16-bit limit, clamped and counted, convert and
// --stream alike; before, an infinity times a zero weight gave NaN and every sample 0, untold.
TEST(ExportValues, RescalesBeyondTheFloatRangeAreClampedAndCounted)
{
    struct Case {
        const char* name;
        std::string rescale;
        int16_t sample;
    };
    // A float ends near 3.4e38, so each of these rescales goes beyond it. -1e308 goes further:
    // from the stored value 2 on, the product leaves the range of a double as well.
    const Case cases[] = {
        {"a slope of 1e300", "1e300\\0", 32767},
        {"an intercept of 1e300", "1\\1e300", 32767},
        {"an intercept of -1e300", "1\\-1e300", -32768},
        {"a slope of -1e308", "-1e308\\0", -32768},
    };
    const std::string told = "\nwarning: 8 samples lay outside -32768..32767 and were clamped to it\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder series;
        TempFolder out;
        // The values start at 1 because 0 times a huge slope is 0, which lies within the range and
        // would make the count 7 instead of 8.
        WriteTwoSlices(series.path(), {{1, 2, 3, 4}, {5, 6, 7, 8}}, {c.rescale, c.rescale});
        // Both runs write to the same name, the second over the first, and must give the same
        // samples and the same count.
        for (const bool stream : {false, true}) {
            std::vector<std::string> arguments = {"convert", series.path(), out.file("v"), "--values", "rescaled"};
            if (stream)
                arguments.push_back("--stream");
            const CliRun run = RunCli(arguments);
            ASSERT_EQ(run.status, 0) << run.err;
            ASSERT_GE(run.err.size(), told.size());
            EXPECT_EQ(run.err.substr(run.err.size() - told.size()), told) << run.err;
            EXPECT_EQ(SamplesAfter(FileText(out.file("v.traw3D_ss")), 36), std::vector<int16_t>(8, c.sample));
        }
    }
}

// A rescale written but not a finite number is no rescale to apply, and no NIfTI scaling to
// claim; a NIfTI file's float scl_slope and scl_inter that would not mean the files' rescale
// (a slope that becomes 0, which readers take for none, or an infinity) are 1 and 0, told.
TEST(ExportValues, RescalesThatCannotBeReadOrHeldAreToldNeverClaimed)
{
    struct Case {
        const char* name;
        std::string rescale;  // slope\\intercept
        std::string warning;  // of the NIfTI export of stored values
        bool rescalable;      // --values rescaled exports
    };
    const std::string held = "warning: a NIfTI file's scl_slope and scl_inter cannot hold Rescale Slope ";
    const std::string unread =
        "warning: the Rescale Slope or Intercept is not a finite number: the NIfTI file's scl_slope and scl_inter are "
        "1 "
        "and 0";
    // As floats, 1e300 and -1e39 become infinite and 1e-300 becomes 0. A slope of 0 fits a float
    // but would be read as no scaling, so it is refused too, although its intercept of 5 could be
    // held. These rescales are finite numbers, so rescaling the samples themselves still works;
    // nan and inf cannot be applied at all.
    const Case cases[] = {
        {"a slope of nan", "nan\\0", unread, false},
        {"a slope of inf", "inf\\-1024", unread, false},
        {"an intercept of nan", "1\\nan", unread, false},
        {"a slope of 1e300", "1e300\\0", held + "1e+300 and Intercept 0: they are 1 and 0", true},
        {"a slope of 1e-300", "1e-300\\0", held + "1e-300 and Intercept 0: they are 1 and 0", true},
        {"a slope of 0", "0\\5", held + "0 and Intercept 5: they are 1 and 0", true},
        {"an intercept of -1e39", "1\\-1e39", held + "1 and Intercept -1e+39: they are 1 and 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder series;
        TempFolder out;
        WriteTwoSlices(series.path(), kValues, {c.rescale, c.rescale});
        const CliRun stored = RunCli({"convert", series.path(), out.file("v.nii")});
        ASSERT_EQ(stored.status, 0) << stored.err;
        // The warning has to stand directly before the resolution line, with no second warning
        // between them.
        EXPECT_NE(stored.err.find("\n" + c.warning + "\nresolution (2 2 2)\n"), std::string::npos) << stored.err;
        const NiftiScaling scaling = ScalingOf(FileText(out.file("v.nii")));
        EXPECT_EQ(scaling.slope, 1.0f);
        EXPECT_EQ(scaling.intercept, 0.0f);

        // With --nrrd the export consists of two files, so a refusal is checked for both below.
        const CliRun rescaled = RunCli({"convert", series.path(), out.file("r"), "--nrrd", "--values", "rescaled"});
        EXPECT_EQ(rescaled.status, c.rescalable ? 0 : 1) << rescaled.err;
        // A rescale that can be applied is checked here by its exit status alone.
        if (c.rescalable)
            continue;
        EXPECT_NE(rescaled.err.find(
                      "\ncannot export rescaled values: the Rescale Slope or Intercept is not a finite number\n"),
                  std::string::npos)
            << rescaled.err;
        EXPECT_FALSE(PathExists(out.file("r.traw3D_ss")));
        EXPECT_FALSE(PathExists(out.file("r.traw3D_ss.nhdr")));
    }
}
