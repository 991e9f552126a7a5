/*
 * Checks what ReadImageHeader gathers about an acquisition from standard attributes, the Siemens
 * CSA header and the ASCII protocol stored in such a header. FieldsOf writes a slice with the
 * given extra attributes and returns the acquisition part of its header, so these cases go through
 * a real file; Csa packs elements into the private attributes for it. The protocol text is tested
 * through a file, where units are converted and a standard attribute wins, and directly through
 * ReadAsciiProtocol, which returns plain strings.
 */
#include "dicom/AsciiProtocol.h"
#include "dicom/ImageHeader.h"
#include "SiemensCsaWriter.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {
std::string Bytes(const std::vector<uint8_t>& bytes)
{
    // The range constructor keeps zero bytes, which a binary header contains; building from a C
    // string would stop at the first one.
    return std::string(bytes.begin(), bytes.end());
}

// Siemens' CSA header at (0029,xx<offset>) as a writer that did not know the tag stores it.
std::vector<ExtraAttribute> Csa(uint16_t offset, const std::vector<CsaElementFields>& elements)
{
    // The first entry is the private creator, which reserves the elements 0x10xx, so offset 0x10
    // becomes 0x1010 and 0x20 becomes 0x1020. The header must stay second: the test that cuts it
    // short reaches it as entry 1.
    return {{0x0029, 0x0010, "SIEMENS CSA HEADER"},
            {0x0029, static_cast<uint16_t>(0x1000 | offset), Bytes(WriteSiemensCsaHeader(elements)), true}};
}

AcquisitionFields FieldsOf(const std::vector<ExtraAttribute>& extra)
{
    TempFolder folder;
    DicomSliceFields fields;
    fields.extra = extra;
    WriteSlice(folder.path(), "1.dcm", fields);
    return ReadImageHeader(folder.file("1.dcm")).acquisition;
}

// Several lines here must not be taken at face value. The alTE[0] before the begin mark and the
// alTR[0] after the end mark do not count, a # inside quotes belongs to the value while one behind
// it starts a comment, and of the two alTE[0] assignments the later one, 29000, wins.
const char kProtocol[] = "<XProtocol> { \"alTE[0]\" }\n"
                         "### ASCCONV BEGIN object=MrProtDataImpl@MrProtocolData version=51130001 ###\n"
                         "tProtocolName                            = \"\"ep2d # bold\"\"  # a comment\n"
                         "alTR[0]                                  = 2000000\n"
                         "alTE[0]                                  = 30000\n"
                         "alTI[0]                                  = 2500000\n"
                         "adFlipAngleDegree[0]                     = 78\n"
                         "no assignment here\n"
                         "alTE[0]                                  = 29000\n"
                         "### ASCCONV END ###\n"
                         "alTR[0] = 1\n";
}  // namespace

TEST(AcquisitionFields, TheStandardAttributesGiveTheAcquisitionInDicomsUnits)
{
    const AcquisitionFields fields = FieldsOf({{0x0008, 0x0070, "SIEMENS "},
                                               {0x0008, 0x1090, "Prisma"},
                                               {0x0018, 0x1030, "rest_bold"},
                                               {0x0008, 0x0008, "ORIGINAL\\PRIMARY\\M\\ND"},
                                               {0x0008, 0x0032, "101502.5"},
                                               {0x0018, 0x0020, "EP\\GR"},
                                               {0x0018, 0x1312, "ROW"},
                                               {0x0010, 0x0020, "ID4711"},
                                               {0x0010, 0x0030, "19800214"},
                                               {0x0020, 0x0011, "7"},
                                               {0x0018, 0x0087, "1.5"},
                                               {0x0018, 0x0081, "30"},
                                               {0x0018, 0x0080, "2000"},
                                               {0x0018, 0x0082, "900"},
                                               {0x0018, 0x1314, "78"}});
    // The value was written with a trailing space, which DICOM uses as padding, and must come back
    // without it.
    EXPECT_EQ(fields.manufacturer, "SIEMENS");
    EXPECT_EQ(fields.modelName, "Prisma");
    EXPECT_EQ(fields.protocolName, "rest_bold");
    EXPECT_EQ(fields.imageType, (std::vector<std::string>{"ORIGINAL", "PRIMARY", "M", "ND"}));
    EXPECT_EQ(fields.acquisitionTime, "101502.5");
    EXPECT_EQ(fields.scanningSequence, "EP\\GR");
    EXPECT_EQ(fields.phaseEncodingAxis, "ROW");
    EXPECT_EQ(fields.patientId, "ID4711");
    EXPECT_EQ(fields.patientBirthDate, "19800214");
    EXPECT_EQ(fields.seriesNumber, 7);
    EXPECT_EQ(fields.magneticFieldStrength, 1.5);
    EXPECT_EQ(fields.echoTime, 30.0);
    EXPECT_EQ(fields.repetitionTime, 2000.0);
    EXPECT_EQ(fields.inversionTime, 900.0);
    EXPECT_EQ(fields.flipAngle, 78.0);
    // The sign and the tile times come from the CSA header, which this slice lacks, so the sign is
    // absent rather than false.
    EXPECT_FALSE(fields.phaseEncodingPositive.has_value());
    EXPECT_TRUE(fields.mosaicAcquisitionTimes.empty());
}

// A value that is no number is absent, never 0; a Series Number stored as UN is read as IS.
TEST(AcquisitionFields, AValueThatIsNoNumberIsAbsent)
{
    // Common number parsers accept "inf", so this case checks that a value must also be finite.
    const AcquisitionFields fields = FieldsOf({{0x0018, 0x0081, "n/a"},
                                               {0x0018, 0x0087, "inf"},
                                               {0x0020, 0x0011, "12", true}});
    EXPECT_FALSE(fields.echoTime.has_value());
    EXPECT_FALSE(fields.magneticFieldStrength.has_value());
    EXPECT_FALSE(fields.repetitionTime.has_value());
    EXPECT_EQ(fields.seriesNumber, 12);
}

TEST(AcquisitionFields, SiemensCsaHeaderGivesThePhaseItsSignBandwidthAndTileTimes)
{
    struct Case {
        const char* name;
        std::vector<CsaElementFields> elements;
        // The optional tells a known negative sign (false) from no statement at all.
        std::optional<bool> positive;
        std::optional<double> bandwidth;
        std::vector<double> times;
    };
    // 137.50000001 would collapse to 137.5 in a float, so the times must stay doubles. They also
    // keep the order they were written in, with 67.5 last.
    const Case cases[] = {
        {"whole",
         {{"PhaseEncodingDirectionPositive", "IS", 1, {"0"}},
          {"BandwidthPerPixelPhaseEncode", "FD", 1, {"19.055"}},
          {"MosaicRefAcqTimes", "FD", 0, {"0", "137.50000001", "67.5"}}},
         false,
         19.055,
         {0.0, 137.50000001, 67.5}},
        {"positive", {{"PhaseEncodingDirectionPositive", "IS", 1, {"1"}}}, true, std::nullopt, {}},
        // Neither 0 nor 1 says nothing of the sign; one time that is no number spoils them all.
        {"damaged values",
         {{"PhaseEncodingDirectionPositive", "IS", 1, {"2"}},
          {"BandwidthPerPixelPhaseEncode", "FD", 1, {"fast"}},
          {"MosaicRefAcqTimes", "FD", 0, {"0", "x", "5"}}},
         std::nullopt,
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcquisitionFields fields = FieldsOf(Csa(0x10, c.elements));
        EXPECT_EQ(fields.phaseEncodingPositive, c.positive);
        EXPECT_EQ(fields.bandwidthPerPixelPhaseEncode, c.bandwidth);
        EXPECT_EQ(fields.mosaicAcquisitionTimes, c.times);
    }

    // A header that is not whole gives nothing.
    std::vector<ExtraAttribute> cut = Csa(0x10, cases[0].elements);
    // The private creator in entry 0 stays whole. The same elements gave values in the first case,
    // so their absence now comes from the cut.
    cut[1].value.resize(cut[1].value.size() / 2);
    const AcquisitionFields damaged = FieldsOf(cut);
    EXPECT_FALSE(damaged.phaseEncodingPositive.has_value());
    EXPECT_TRUE(damaged.mosaicAcquisitionTimes.empty());
}

// The ASCII protocol fills what the standard attributes lack (its times are microseconds),
// never an inversion time: the protocol keeps one without an inversion pulse too.
TEST(AcquisitionFields, TheAsciiProtocolFillsWhatTheStandardAttributesLack)
{
    const std::vector<ExtraAttribute> protocol = Csa(0x20, {{"MrPhoenixProtocol", "UN", 1, {kProtocol}}});
    const AcquisitionFields alone = FieldsOf(protocol);
    // 29000 microseconds become 29.0 milliseconds and 2000000 become 2000.0, while the flip angle
    // is taken over unscaled.
    EXPECT_EQ(alone.echoTime, 29.0);
    EXPECT_EQ(alone.repetitionTime, 2000.0);
    EXPECT_EQ(alone.flipAngle, 78.0);
    EXPECT_FALSE(alone.inversionTime.has_value());

    std::vector<ExtraAttribute> both = protocol;
    // The protocol still says 29.0, but a standard Echo Time takes precedence.
    both.push_back({0x0018, 0x0081, "31"});
    EXPECT_EQ(FieldsOf(both).echoTime, 31.0);
}

TEST(AsciiProtocol, ReadsTheAssignmentsBetweenItsMarks)
{
    const std::map<std::string, std::string> values = ReadAsciiProtocol(kProtocol);
    // Values come back as text, without unit conversion and with the doubled quotes still around
    // them.
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"tProtocolName", "\"\"ep2d # bold\"\""},
                                                           {"alTR[0]", "2000000"},
                                                           {"alTE[0]", "29000"},
                                                           {"alTI[0]", "2500000"},
                                                           {"adFlipAngleDegree[0]", "78"}}));
    EXPECT_TRUE(ReadAsciiProtocol("alTE[0] = 1\n").empty());
    // Without an end mark nothing is taken, not even the complete assignment after the begin mark.
    EXPECT_TRUE(ReadAsciiProtocol("### ASCCONV BEGIN ###\nalTE[0] = 1\n").empty());
}
