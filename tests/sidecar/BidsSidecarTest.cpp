/*
 * Checks the JSON text that BidsSidecarText writes for a volume, and the short names
 * ManufacturerName gives. Epi builds one image's header, VolumeOf wraps it as a one-slice volume
 * together with the axes of the written file, and Line picks a single key's line out of the
 * resulting text. A test can change the header or the volume between these steps to vary one
 * input. An absent key reads as an empty string, so a table can hold expected lines and expected
 * absences in the same column.
 */
#include "sidecar/BidsSidecar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// An EPI slice of 64 x 48 voxels whose phase axis is axis, encoded towards its positive end
// or not, at 20 Hz per voxel.
std::shared_ptr<ImageHeader> Epi(const std::string& axis, bool positive, const std::string& sequence = "EP")
{
    // The header stays mutable for the caller, since tests clear the phase sign or set the image
    // type after this returns.
    auto header = std::make_shared<ImageHeader>();
    header->modality = "MR";
    header->imageColumns = 64;
    header->imageRows = 48;
    header->placement.hasOrientation = true;
    // Rows run along +x and columns along +y, so a positive COL phase points to +y and a negative
    // ROW phase to -x.
    const double orientation[6] = {1, 0, 0, 0, 1, 0};
    std::copy(orientation, orientation + 6, header->placement.orientation);
    header->acquisition.scanningSequence = sequence;
    header->acquisition.phaseEncodingAxis = axis;
    header->acquisition.phaseEncodingPositive = positive;
    header->acquisition.bandwidthPerPixelPhaseEncode = 20.0;
    return header;
}

SidecarVolume VolumeOf(const std::shared_ptr<const ImageHeader>& header, const FileAxes& file)
{
    SidecarVolume volume;
    volume.slices = {{header, 0}};
    // The source axes stay the same when file is flipped, so a changed sign in the direction comes
    // from the file's axes alone.
    volume.source = PatientAxes{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    volume.file = file;
    volume.fileSlices = 1;
    return volume;
}

// Matches the key with its line break, two-space indent and quotes, so the same word inside a
// value is not taken for it. The result keeps a trailing comma, which expected lines must include.
std::string Line(const std::string& text, const std::string& key)
{
    const size_t start = text.find("\n  \"" + key + "\": ");
    if (start == std::string::npos)
        return {};
    // The line break and indent take 3 characters off both the start and the length. The end is
    // sought from start + 1 because start is itself a line break and would be found at once.
    return text.substr(start + 3, text.find('\n', start + 1) - start - 3);
}

const FileAxes kStraight = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const FileAxes kFlipped = {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
}  // namespace

TEST(BidsSidecar, ThePhaseEncodingDirectionIsNamedInTheWrittenFilesAxes)
{
    struct Case {
        const char* name;
        std::shared_ptr<ImageHeader> header;
        FileAxes file;
        std::string direction;  // the line, empty when there is none
        std::string echoSpacing;
        std::string readout;
    };
    // Echo spacing is 1 / (bandwidth x lines along the phase axis), and readout is that spacing x
    // (lines - 1). COL counts the 48 rows: 1 / (20 x 48) = 0.0010416..., and 47 / 960 =
    // 0.0489583.... ROW counts the 64 columns: 1 / (20 x 64) = 0.00078125, and 63 / 1280 =
    // 0.04921875. Flipping the file changes only the direction's sign.
    const Case cases[] = {
        {"columns, positive", Epi("COL", true), kStraight, "\"PhaseEncodingDirection\": \"j\",",
         "\"EffectiveEchoSpacing\": 0.0010416666666666667,", "\"TotalReadoutTime\": 0.04895833333333333,"},
        {"columns, positive, flipped", Epi("COL", true), kFlipped, "\"PhaseEncodingDirection\": \"j-\",",
         "\"EffectiveEchoSpacing\": 0.0010416666666666667,", "\"TotalReadoutTime\": 0.04895833333333333,"},
        {"rows, negative", Epi("ROW", false), kStraight, "\"PhaseEncodingDirection\": \"i-\",",
         "\"EffectiveEchoSpacing\": 0.00078125,", "\"TotalReadoutTime\": 0.04921875,"},
        {"rows, negative, flipped", Epi("ROW", false), kFlipped, "\"PhaseEncodingDirection\": \"i\",",
         "\"EffectiveEchoSpacing\": 0.00078125,", "\"TotalReadoutTime\": 0.04921875,"},
        {"a spin echo EPI", Epi("ROW", true, "SE\\EP"), kStraight, "\"PhaseEncodingDirection\": \"i\",",
         "\"EffectiveEchoSpacing\": 0.00078125,", "\"TotalReadoutTime\": 0.04921875,"},
        {"no phase axis", Epi("", true), kStraight, "", "", ""},
        {"not an EPI: no echo train", Epi("COL", true, "GR"), kStraight, "\"PhaseEncodingDirection\": \"j\",", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = BidsSidecarText(VolumeOf(c.header, c.file), false);
        EXPECT_EQ(Line(text, "PhaseEncodingDirection"), c.direction) << text;
        EXPECT_EQ(Line(text, "EffectiveEchoSpacing"), c.echoSpacing) << text;
        EXPECT_EQ(Line(text, "TotalReadoutTime"), c.readout) << text;
    }

    // Without its sign the phase's direction is not told; nor without the file's axes.
    const std::shared_ptr<ImageHeader> unsigned_ = Epi("COL", true);
    unsigned_->acquisition.phaseEncodingPositive.reset();
    EXPECT_EQ(Line(BidsSidecarText(VolumeOf(unsigned_, kStraight), false), "PhaseEncodingDirection"), "");
    SidecarVolume unplaced = VolumeOf(Epi("COL", true), kStraight);
    unplaced.file.reset();
    EXPECT_EQ(Line(BidsSidecarText(unplaced, false), "PhaseEncodingDirection"), "");
}

TEST(BidsSidecar, AVolumeWithoutHeadersNamesTheSoftwareAlone)
{
    // QUARNEL_VERSION has to be a string literal, as it is joined to the literals beside it. The
    // version is the last key, so no comma follows it.
    EXPECT_EQ(BidsSidecarText(SidecarVolume(), true), "{\n  \"ConversionSoftware\": \"quarnel\",\n"
                                                      "  \"ConversionSoftwareVersion\": \"" QUARNEL_VERSION "\"\n}\n");
}

TEST(BidsSidecar, ManufacturersAreNamedAsDcm2niixNamesThem)
{
    struct Case {
        const char* written;
        const char* name;
    };
    const Case cases[] = {
        {"SIEMENS", "Siemens"},
        {"Siemens Healthineers", "Siemens"},
        {"GE MEDICAL SYSTEMS", "GE"},
        {"Philips Medical Systems", "Philips"},
        {"Philips", "Philips"},
        {"TOSHIBA_MEC", "Toshiba"},
        {"Canon Medical Systems", "Canon"},
        {"UIH", "UIH"},
        {"Bruker BioSpin", "Bruker"},
        {"Hitachi Medical", "Hitachi"},
        // dcm2niix goes by the first two letters ("GENERIC" is "GE" to it) and leaves out a
        // name it does not know; both are kept as written here.
        {"GENERIC", "GENERIC"},
        {"ACME Imaging", "ACME Imaging"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManufacturerName(c.written), c.name) << c.written;
}

// dcm2niix adds the word again where it is there already, and misses a P that ends the type.
TEST(BidsSidecar, AnMrImagesPhaseRealOrImaginaryValueIsAlsoSpelledOut)
{
    struct Case {
        std::vector<std::string> written;
        std::string line;
    };
    // The word goes to the end of the list, not beside its letter. A P in third place adds PHASE,
    // but one in second place does not, and M adds nothing. An empty type writes no line at all.
    const Case cases[] = {
        {{"ORIGINAL", "PRIMARY", "P", "ND"}, R"("ImageType": ["ORIGINAL", "PRIMARY", "P", "ND", "PHASE"],)"},
        {{"ORIGINAL", "PRIMARY", "R", "ND"}, R"("ImageType": ["ORIGINAL", "PRIMARY", "R", "ND", "REAL"],)"},
        {{"ORIGINAL", "PRIMARY", "I", "ND"}, R"("ImageType": ["ORIGINAL", "PRIMARY", "I", "ND", "IMAGINARY"],)"},
        {{"ORIGINAL", "PRIMARY", "P", "ND", "PHASE"}, R"("ImageType": ["ORIGINAL", "PRIMARY", "P", "ND", "PHASE"],)"},
        {{"DERIVED", "PRIMARY", "P"}, R"("ImageType": ["DERIVED", "PRIMARY", "P", "PHASE"],)"},
        {{"ORIGINAL", "PRIMARY", "M", "ND"}, R"("ImageType": ["ORIGINAL", "PRIMARY", "M", "ND"],)"},
        {{"ORIGINAL", "P"}, R"("ImageType": ["ORIGINAL", "P"],)"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<ImageHeader> header = Epi("COL", true);
        header->acquisition.imageType = c.written;
        EXPECT_EQ(Line(BidsSidecarText(VolumeOf(header, kStraight), false), "ImageType"), c.line);
    }
}
