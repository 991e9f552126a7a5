/*
 * Checks how series and a name pattern become output names, and which patterns are refused. Series
 * builds a catalog entry from the three fields the tests vary, NamesOf runs the naming over a
 * catalog of such entries, and the results are compared whole. Patterns to be refused are given to
 * CheckNamePattern alone, without a catalog.
 */
#include "archive/OutputNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The fixed values also show up in expected names: index 7, uid 1.2.3 and the date 20260102. As
// they are the same for every entry, only the arguments can tell two names apart.
DiscoveredSeries Series(const std::string& patient, const std::string& number, const std::string& description)
{
    DiscoveredSeries series;
    series.index = 7;
    series.patientName = patient;
    series.studyDate = "20260102";
    series.number = number;
    series.description = description;
    series.modality = "MR";
    series.orientation = "axial";
    series.uid = "1.2.3";
    return series;
}

std::vector<std::string> NamesOf(const std::vector<DiscoveredSeries>& series, const std::string& pattern)
{
    return OutputNames(SeriesCatalog{series}, pattern);
}
}  // namespace

TEST(OutputNames, FieldsAreFilledInAndMadeSafe)
{
    struct Case {
        const char* name;
        DiscoveredSeries series;
        std::string pattern;
        std::string expected;
    };
    // Patterns are cleaned along with the values: the dot in "{patient}.{description}" comes out
    // as an underscore. 119 letters and a two-byte character make 121 bytes, so the whole
    // character goes rather than half of it. Some literals are split after a hex escape because
    // the escape would take in a following letter from a to f.
    const Case cases[] = {
        {"the default pattern names no patient", Series("Doe^John", "3", "T1 MPRAGE"), kDefaultNamePattern,
         "20260102_3_T1_MPRAGE"},
        {"the patient on asking", Series("Doe^John", "3", "T1 MPRAGE"), "{patient}_{series-number}", "Doe_John_3"},
        {"every field", Series("P", "4", "D"), "{modality}-{orientation}-{uid}-{index}", "MR-axial-1_2_3-7"},
        {"dots, slashes and runs of them become one underscore", Series("a/../b", "1", "x.y  z"),
         "{patient}.{description}", "a_b_x_y_z"},
        {"bytes that are not UTF-8 too", Series("M\xfcller", "", ""), "{patient}", "M_ller"},
        {"letters beyond ASCII are kept", Series("M\xc3\xbcller^J\xc3\xbcrgen", "", "T\xc3\xaate"),
         "{patient}_{description}", "M\xc3\xbcller_J\xc3\xbcrgen_T\xc3\xaate"},
        {"and ideographs", Series("\xe5\xb1\xb1\xe7\x94\xb0^\xe5\xa4\xaa\xe9\x83\x8e", "", ""), "{patient}",
         "\xe5\xb1\xb1\xe7\x94\xb0_\xe5\xa4\xaa\xe9\x83\x8e"},
        // A no-break space, an em dash, a multiplication sign, an ideographic comma, a fullwidth
        // solidus and the mark of an undecodable byte.
        {"spaces, punctuation and signs beyond ASCII are not",
         Series("a\xc2\xa0" "b\xe2\x80\x94" "c\xc3\x97" "d\xe3\x80\x81" "e\xef\xbc\x8f" "f\xef\xbf\xbd", "", ""),
         "{patient}", "a_b_c_d_e_f"},
        {"cut before a character that would run past 120 bytes", Series(std::string(119, 'a') + "\xc3\xaa", "", ""),
         "{patient}", std::string(119, 'a')},
        {"underscores at the ends are dropped", Series("", "", "  x  "), "{patient}_{description}_{series-number}",
         "x"},
        {"nothing left", Series("", "", "///"), "{patient}{description}", "series"},
        {"text outside braces is kept", Series("P", "2", ""), "sub-{patient}_run-{series-number}", "sub-P_run-2"},
        {"cut to 120 bytes", Series(std::string(300, 'a'), "", ""), "{patient}", std::string(120, 'a')},
    };
    // Each case has a catalog of its own, so no name gets a number for being equal to another
    // case's.
    for (const Case& c : cases)
        EXPECT_EQ(NamesOf({c.series}, c.pattern), std::vector<std::string>{c.expected}) << c.name;
}

TEST(OutputNames, EqualNamesAreNumberedInCatalogOrderWhateverTheirCase)
{
    const std::vector<std::string> names =
        NamesOf({Series("a", "1", ""), Series("A", "1", ""), Series("a", "1", ""), Series("b", "1", "")},
                "{patient}_{series-number}");
    // The count goes on across case variants while each name keeps its own case: a_1, then A_1_2,
    // then a_1_3.
    EXPECT_EQ(names, (std::vector<std::string>{"a_1", "A_1_2", "a_1_3", "b_1"}));
    // Its files would be taken for the manifests'.
    EXPECT_EQ(NamesOf({Series("Manifest", "", "")}, "{patient}"), std::vector<std::string>{"Manifest_2"});
}

TEST(OutputNames, APatternNamingAnUnknownFieldOrLeavingABraceOpenIsRefused)
{
    EXPECT_TRUE(CheckNamePattern(kDefaultNamePattern).ok());
    EXPECT_TRUE(CheckNamePattern("plain").ok());
    // Only the part of the message that names the offending field is compared, so the words around
    // it may change.
    const Status unknown = CheckNamePattern("{patient}_{date}");
    EXPECT_EQ(unknown.code(), StatusCode::Refused);
    EXPECT_NE(unknown.message().find("not {date}"), std::string::npos) << unknown.message();
    const Status open = CheckNamePattern("{patient");
    EXPECT_EQ(open.code(), StatusCode::Refused);
    EXPECT_NE(open.message().find("an open brace in {patient"), std::string::npos) << open.message();
}
