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

    Status Parse(const std::vector<std::string>& arguments)
    {
        CommandLine line("test takes FOLDER and OUT", {folder, out});
        line.Flag("--flip", flip);
        line.Value("--size", WholeNumber(size));
        line.Value("--n", WholeNumberIn(slices, 2, 4096, "a slice count"));
        line.Value("--window", NumberPair(window));
        line.Value("--clip", ClipBoxNumbers(clip));
        return line.Parse(arguments);
    }
};

std::string Joined(const std::vector<std::string>& arguments)
{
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

TEST(CommandLine, ReadsEachKindOfValue)
{
    Line line;
    // The ends of int32 are whole numbers still.
    ASSERT_TRUE(line.Parse({"dir", "out", "--size", "-2147483648", "--window", "2147483647:-2147483648"}).ok());
    EXPECT_EQ(line.size, std::numeric_limits<int>::min());
    EXPECT_EQ(line.window, std::make_pair(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
    // A value is the next argument whatever it looks like; only "--" starts an option.
    ASSERT_TRUE(line.Parse({"-dir", "--window", "-50:100", "--n", "4096", "--clip", "1:2,-3:4,5:6", "-"}).ok());
    EXPECT_EQ(line.folder, "-dir");
    EXPECT_EQ(line.out, "-");
    EXPECT_EQ(line.window, std::make_pair(-50, 100));
    EXPECT_EQ(line.slices, 4096);
    ASSERT_TRUE(line.clip.has_value());
    const ClipBox box = *line.clip;
    EXPECT_EQ(std::vector<int>({box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax}),
              std::vector<int>({1, 2, -3, 4, 5, 6}));
}

TEST(CommandLine, TellsTheFirstProblemOnTheLine)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    const Case cases[] = {
        {{}, "test takes FOLDER and OUT"},
        {{"dir"}, "test takes FOLDER and OUT"},
        {{"dir", "out", "extra"}, "test takes FOLDER and OUT"},
        {{"--flip", "dir"}, "test takes FOLDER and OUT"},
        {{"dir", "out", "--size"}, "--size needs a value"},
        {{"--zoom"}, "unknown option --zoom"},
        {{"dir", "out", "--zoom", "2"}, "unknown option --zoom"},
        {{"dir", "out", "--size=2"}, "unknown option --size=2"},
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
        EXPECT_EQ(status.code(), StatusCode::Refused) << Joined(c.arguments);
        EXPECT_EQ(status.message(), c.problem) << Joined(c.arguments);
    }
}
