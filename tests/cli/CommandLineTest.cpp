/*
 * Checks the command line parser through one sample command that has two positional arguments, a
 * flag and four options with values. The tests parse lists of arguments and compare the variables
 * bound to the command, the message of the first problem, or the answer to a request for help or
 * version. The last tests read the declarations back as synopsis, help text and option list. Since
 * parsing writes into the bound variables, the table-driven tests build a fresh command for every
 * case.
 */
#include "CliOptions.h"
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// A command with every kind of option the readers offer.
struct Line {
    std::string folder;
    std::string out;
    bool flip = false;
    std::optional<int> size;
    int slices = 64;
    std::optional<std::pair<int, int>> window;
    std::optional<ClipBox> clip;
    // The declarations below bind this parser to the members above, so a parse fills them in
    // place. A copied Line would still have a parser that writes into the original.
    CommandLine line{"test", "Tests the line."};

    Line()
    {
        // The order of the two declarations is the order in which arguments fill them and in which
        // messages and the synopsis name them.
        line.Positional("FOLDER", folder);
        line.Positional("OUT", out);
        line.Flag("--flip", "flips", flip);
        line.Value("--size", "NX", "a size", WholeNumber(size));
        // Both ends belong to the range: 2 and 4096 are taken, 1 and 4097 refused.
        line.Value("--n", "N", "a count", WholeNumberIn(slices, 2, 4096, "a slice count"));
        line.Value("--window", "LO:HI", "a window", NumberPair(window));
        line.Value("--clip", "X0:X1,Y0:Y1,Z0:Z1", "a box", ClipBoxNumbers(clip));
    }

    Status Parse(const std::vector<std::string>& arguments)
    {
        // Starts at a value other than the expected one, so the check below proves that Parse sets
        // Run itself, on a refused line too.
        CommandLine::Ask ask = CommandLine::Ask::Help;
        const Status status = line.Parse(arguments, ask);
        EXPECT_EQ(ask, CommandLine::Ask::Run);
        return status;
    }
};

std::string Joined(const std::vector<std::string>& arguments)
{
    // Every argument is followed by a space, so the status message streamed after it in a failure
    // stays apart.
    std::string joined;
    for (const std::string& argument : arguments)
        joined += argument + " ";
    return joined;
}
}  // namespace

TEST(CommandLine, TakesOptionsBeforeBetweenAndAfterThePositionalArguments)
{
    struct Case {
        std::vector<std::string> arguments;
        bool flip;
        std::optional<int> size;
    };
    // The option without a value here is --flip; in "dir --flip out" the word after it must still
    // become OUT. A negative number such as -3 is taken as the value of --size and not as an
    // option.
    const Case cases[] = {
        {{"dir", "out"}, false, std::nullopt},
        {{"dir", "out", "--flip", "--size", "3"}, true, 3},
        {{"--size", "3", "dir", "out"}, false, 3},
        {{"dir", "--flip", "out"}, true, std::nullopt},
        {{"--flip", "dir", "--size", "-3", "out"}, true, -3},
        {{"dir", "out", "--size", "1", "--size", "2"}, false, 2},  // the last one counts
    };
    for (const Case& c : cases) {
        Line line;
        const Status status = line.Parse(c.arguments);
        EXPECT_TRUE(status.ok()) << Joined(c.arguments) << status.message();
        EXPECT_EQ(line.folder, "dir") << Joined(c.arguments);
        EXPECT_EQ(line.out, "out") << Joined(c.arguments);
        EXPECT_EQ(line.flip, c.flip) << Joined(c.arguments);
        EXPECT_EQ(line.size, c.size) << Joined(c.arguments);
    }
}

TEST(CommandLine, TakesAValueAfterAnEqualsSignAndEndsTheOptionsAtADoubleDash)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string folder;
        std::string out;
        bool flip;
        std::optional<int> size;
        std::optional<std::pair<int, int>> window;
    };
    // The first "--" is dropped and everything after it is positional: from "--flip -- --dir
    // --size=3" the folder becomes "--dir", OUT becomes "--size=3" and size stays empty. Both
    // spellings of a value count alike when an option is repeated, so 4 wins over the earlier 3.
    const Case cases[] = {
        {{"dir", "out", "--size=3"}, "dir", "out", false, 3, std::nullopt},
        {{"--size=-3", "dir", "out", "--window=-50:100"}, "dir", "out", false, -3, std::make_pair(-50, 100)},
        {{"dir", "out", "--size=3", "--size", "4"}, "dir", "out", false, 4, std::nullopt},  // the last one counts
        {{"--flip", "--", "--dir", "--size=3"}, "--dir", "--size=3", true, std::nullopt, std::nullopt},
        {{"dir", "--", "--"}, "dir", "--", false, std::nullopt, std::nullopt},  // only the first one ends them
        {{"--", "dir", "out"}, "dir", "out", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Line line;
        const Status status = line.Parse(c.arguments);
        EXPECT_TRUE(status.ok()) << Joined(c.arguments) << status.message();
        EXPECT_EQ(line.folder, c.folder) << Joined(c.arguments);
        EXPECT_EQ(line.out, c.out) << Joined(c.arguments);
        EXPECT_EQ(line.flip, c.flip) << Joined(c.arguments);
        EXPECT_EQ(line.size, c.size) << Joined(c.arguments);
        EXPECT_EQ(line.window, c.window) << Joined(c.arguments);
    }
}

TEST(CommandLine, ReadsEachKindOfValue)
{
    // One Line is parsed twice here, so the second window also shows that a new value replaces the
    // one an earlier parse left.
    Line line;
    // The ends of int32 are whole numbers still.
    ASSERT_TRUE(line.Parse({"dir", "out", "--size", "-2147483648", "--window", "2147483647:-2147483648"}).ok());
    EXPECT_EQ(line.size, std::numeric_limits<int>::min());
    // The first number is larger than the second and the pair is still accepted: the parser checks
    // the form and the int range, not the order of LO and HI.
    EXPECT_EQ(line.window, std::make_pair(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
    // A value is the next argument whatever it looks like; only "--" starts an option.
    ASSERT_TRUE(line.Parse({"-dir", "--window", "-50:100", "--n", "4096", "--clip", "1:2,-3:4,5:6", "-"}).ok());
    // One dash does not make an option, so "-dir" and "-" are ordinary paths.
    EXPECT_EQ(line.folder, "-dir");
    EXPECT_EQ(line.out, "-");
    EXPECT_EQ(line.window, std::make_pair(-50, 100));
    EXPECT_EQ(line.slices, 4096);
    ASSERT_TRUE(line.clip.has_value());
    const ClipBox box = *line.clip;
    // The box is flattened to minimum and maximum of x, y and z in turn, the order in which they
    // are written in 1:2,-3:4,5:6.
    EXPECT_EQ(std::vector<int>({box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax}),
              std::vector<int>({1, 2, -3, 4, 5, 6}));
}

TEST(CommandLine, TellsTheFirstProblemOnTheLine)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    // The line is read from left to right and the first problem wins: in "dir out extra --zoom" it
    // is extra, with the last two swapped it is --zoom. Too few paths are told only when nothing
    // else is wrong. For a value, the form is judged before the range: 99999999999x is not a whole
    // number, while 2147483648 is one but out of range. The same holds for a box that lacks an
    // axis and has a number too large. --n gives one message for every bad value.
    const Case cases[] = {
        {{}, "test takes FOLDER and OUT"},
        {{"dir"}, "test takes FOLDER and OUT"},
        {{"dir", "out", "extra"}, "unexpected argument extra"},
        {{"dir", "out", "extra", "--zoom"}, "unexpected argument extra"},
        {{"dir", "out", "--zoom", "extra"}, "unknown option --zoom"},
        {{"", "out"}, "FOLDER is an empty path"},
        {{"dir", ""}, "OUT is an empty path"},
        {{"dir", "out", ""}, "unexpected argument \"\""},
        {{"--flip", "dir"}, "test takes FOLDER and OUT"},
        {{"dir", "out", "--size"}, "--size needs a value"},
        {{"--zoom"}, "unknown option --zoom"},
        {{"dir", "out", "--zoom", "2"}, "unknown option --zoom"},
        {{"dir", "out", "-"}, "unexpected argument -"},
        {{"dir", "out", "--zoom=2"}, "unknown option --zoom=2"},
        {{"dir", "out", "--flip=yes"}, "--flip takes no value"},
        {{"dir", "out", "--flip="}, "--flip takes no value"},
        {{"dir", "out", "--size="}, "--size takes a whole number, not "},
        {{"dir", "out", "--size=2.5"}, "--size takes a whole number, not 2.5"},
        {{"dir", "out", "--size=2147483648"}, "--size 2147483648 is out of range"},
        {{"dir", "out", "--=2"}, "unknown option --=2"},
        {{"dir", "out", "--help=1"}, "--help takes no value"},
        {{"dir", "out", "--", "--flip"}, "unexpected argument --flip"},
        {{"dir", "--", "", "--flip"}, "OUT is an empty path"},
        {{"dir", "--"}, "test takes FOLDER and OUT"},
        {{"--size", "--", "dir", "out"}, "--size takes a whole number, not --"},  // a value whatever it looks like
        {{"dir", "--clip", "--flip", "out"}, "--clip takes X0:X1,Y0:Y1,Z0:Z1 as whole numbers, not --flip"},
        {{"dir", "out", "--clip", "0:3,0:2"}, "--clip takes X0:X1,Y0:Y1,Z0:Z1 as whole numbers, not 0:3,0:2"},
        {{"dir", "out", "--clip", "0:1,0:1,0:1,0:1"},
         "--clip takes X0:X1,Y0:Y1,Z0:Z1 as whole numbers, not 0:1,0:1,0:1,0:1"},
        {{"dir", "out", "--size", "2.5"}, "--size takes a whole number, not 2.5"},
        {{"dir", "out", "--size", " 2"}, "--size takes a whole number, not  2"},
        {{"dir", "out", "--size", "2147483648"}, "--size 2147483648 is out of range"},
        {{"dir", "out", "--size", "-2147483649"}, "--size -2147483649 is out of range"},
        {{"dir", "out", "--size", "99999999999x"}, "--size takes a whole number, not 99999999999x"},
        {{"dir", "out", "--window", "1:99999999999"}, "--window 1:99999999999 is out of range"},
        {{"dir", "out", "--window", "99999999999:x"}, "--window takes LO:HI, not 99999999999:x"},
        {{"dir", "out", "--clip", "0:1,0:1,0:4294967296"}, "--clip 0:1,0:1,0:4294967296 is out of range"},
        {{"dir", "out", "--clip", "0:4294967296,0:1"},
         "--clip takes X0:X1,Y0:Y1,Z0:Z1 as whole numbers, not 0:4294967296,0:1"},
        {{"dir", "out", "--n", "99999999999"}, "--n takes a slice count from 2 to 4096"},
        {{"dir", "out", "--size", ""}, "--size takes a whole number, not "},
        {{"dir", "out", "--window", "10"}, "--window takes LO:HI, not 10"},
        {{"dir", "out", "--window", "1:x"}, "--window takes LO:HI, not 1:x"},
        {{"dir", "out", "--n", "1"}, "--n takes a slice count from 2 to 4096"},
        {{"dir", "out", "--n", "4097"}, "--n takes a slice count from 2 to 4096"},
        {{"dir", "out", "--n", "many"}, "--n takes a slice count from 2 to 4096"},
        {{"--size", "x", "--zoom"}, "--size takes a whole number, not x"},
    };
    for (const Case& c : cases) {
        Line line;
        const Status status = line.Parse(c.arguments);
        EXPECT_FALSE(status.ok()) << Joined(c.arguments);
        // Each of these is a refusal of the line, with the same code whatever the problem is.
        EXPECT_EQ(status.code(), StatusCode::Refused) << Joined(c.arguments);
        EXPECT_EQ(status.message(), c.problem) << Joined(c.arguments);
    }
}

TEST(CommandLine, AnswersHelpAndVersionWhateverElseTheLineHolds)
{
    struct Case {
        std::vector<std::string> arguments;
        CommandLine::Ask ask;
    };
    // Help or version is answered even when other arguments would be refused, such as --zoom or a
    // missing path. When both are asked for, the first one on the line decides.
    const Case cases[] = {
        {{"--help"}, CommandLine::Ask::Help},
        {{"--version"}, CommandLine::Ask::Version},
        {{"dir", "out", "--help"}, CommandLine::Ask::Help},
        {{"--zoom", "extra", "--size", "x", "", "--version"}, CommandLine::Ask::Version},
        {{"--version", "--help"}, CommandLine::Ask::Version},
        {{"--help", "--version"}, CommandLine::Ask::Help},
        {{"dir", "--", "--help"}, CommandLine::Ask::Run},  // after "--" they are paths
    };
    for (const Case& c : cases) {
        Line line;
        CommandLine::Ask ask = CommandLine::Ask::Run;
        EXPECT_TRUE(line.line.Parse(c.arguments, ask).ok()) << Joined(c.arguments);
        EXPECT_EQ(ask, c.ask) << Joined(c.arguments);
    }
    // As an option's value it is only a value.
    Line line;
    // Begins as Help so that the Run expected below can only come from Parse: the word --help was
    // consumed as the value of --window, where it is then refused.
    CommandLine::Ask ask = CommandLine::Ask::Help;
    const Status status = line.line.Parse({"dir", "out", "--window", "--help"}, ask);
    EXPECT_EQ(status.message(), "--window takes LO:HI, not --help");
    EXPECT_EQ(ask, CommandLine::Ask::Run);
}

TEST(CommandLine, DescribesItselfFromItsDeclarations)
{
    const Line line;
    // Options stand in the order of their declaration, each in brackets; a flag has no value name.
    // --help and --version are left out here but are listed in the help text.
    EXPECT_EQ(line.line.Synopsis(),
              "test FOLDER OUT [--flip] [--size NX] [--n N] [--window LO:HI] [--clip X0:X1,Y0:Y1,Z0:Z1]");
    // The descriptions line up two spaces after the longest option. That is --clip with its value
    // name, 24 characters, so with the indent of two every description starts after 28 characters.
    EXPECT_EQ(line.line.Help(), "usage: quarnel-cli test FOLDER OUT [--flip] [--size NX] [--n N] [--window LO:HI]"
                                " [--clip X0:X1,Y0:Y1,Z0:Z1]\n"
                                "Tests the line.\n"
                                "options, anywhere on the line:\n"
                                "  --flip                    flips\n"
                                "  --size NX                 a size\n"
                                "  --n N                     a count\n"
                                "  --window LO:HI            a window\n"
                                "  --clip X0:X1,Y0:Y1,Z0:Z1  a box\n"
                                "  --help                    prints this help\n"
                                "  --version                 prints the program's name, version and license\n"
                                "--OPTION=VALUE is --OPTION VALUE; \"--\" ends the options: every argument after"
                                " it is a path, even one that starts with \"--\"\n");

    // With a single positional argument the message names it alone, without the "and" that joins
    // two.
    std::string only;
    CommandLine one("one", "Takes one.");
    one.Positional("FOLDER", only);
    CommandLine::Ask ask = CommandLine::Ask::Run;
    EXPECT_EQ(one.Parse({}, ask).message(), "one takes FOLDER");
    EXPECT_EQ(one.Synopsis(), "one FOLDER");
}

TEST(CommandLine, TellsTheValuesAValueNameLists)
{
    struct Case {
        std::string valueName;
        std::vector<std::string> choices;
    };
    // A value name is a list of choices only when it has at least two parts between bars, none of
    // them empty, written in lower case; digits and hyphens may occur, as in x-2. So "N|UID" has a
    // bar but lists nothing, and "a||b" fails for its empty middle part.
    const Case cases[] = {
        {"stored|rescaled", {"stored", "rescaled"}},
        {"name|position", {"name", "position"}},
        {"source|cubic|x-2", {"source", "cubic", "x-2"}},
        // Names of what the user writes list nothing.
        {"N|UID", {}},
        {"NX", {}},
        {"X,Y,Z", {}},
        {"LO:HI", {}},
        {"K/N", {}},
        {"PATTERN", {}},
        {"level", {}},  // one word is a name, not a list
        {"a||b", {}},
        {"|a", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLine::Choices(c.valueName), c.choices) << c.valueName;

    const Line line;
    const std::vector<CommandLine::OptionText> options = line.line.Options();
    // Five declared options plus --help and --version, which the parser adds itself at the end.
    ASSERT_EQ(options.size(), 7u);
    EXPECT_EQ(options[1].name, "--size");
    EXPECT_EQ(options[1].valueName, "NX");
    EXPECT_EQ(options[1].help, "a size");
    EXPECT_EQ(options[5].name, "--help");
    EXPECT_EQ(options[6].name, "--version");
    EXPECT_EQ(line.line.PositionalNames(), std::vector<std::string>({"FOLDER", "OUT"}));
}
