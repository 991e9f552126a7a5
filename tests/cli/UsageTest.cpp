/*
 * Runs the command line tool as a child process and pins the text and exit status of its answers
 * to wrong and to informational command lines. Both tests are tables: a row holds the arguments
 * and the expected text, and a loop runs the tool once per row. A usage problem must give status
 * 2, an empty standard output and the problem followed by the usage line on standard error. Help
 * and version must give status 0 and use standard output alone. The expected texts are spelled out
 * here, so a changed option or wording in the tool has to be repeated in them.
 */
#include "tests/support/CliProcess.h"
#include "tests/support/Files.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {
// The literals join into one line with a single line break at its end. It is compared byte for
// byte as the tail of standard error, so even a moved space fails each row of the first test.
const char kUsageLine[] =
    "usage: quarnel-cli info FOLDER [--order name|position] [--series N|UID] [--volume K]"
    " | convert FOLDER OUT [--clip X0:X1,Y0:Y1,Z0:Z1] [--size NX] [--flip] [--nrrd] [--stream] [--nifti]"
    " [--gzip-level N] [--values stored|rescaled] [--pitch X,Y,Z] [--grid source|cubic] [--no-sidecar] [--sidecar-identity] [--order name|position]"
    " [--series N|UID] [--volume K]"
    " | convert-all PATH OUTDIR [--size NX] [--flip] [--nrrd] [--stream] [--nifti] [--gzip-level N]"
    " [--values stored|rescaled] [--pitch X,Y,Z] [--grid source|cubic] [--no-sidecar] [--sidecar-identity] [--order name|position] [--name PATTERN]"
    " [--jobs N] [--shard K/N] [--force] [--verbose] [--skip localizer,derived]"
    " | render FOLDER OUT.png [--slice K] [--window LO:HI] [--clip X0:X1,Y0:Y1,Z0:Z1] [--plane axial|coronal|sagittal] [--at I] [--order name|position]"
    " [--series N|UID] [--volume K]"
    " | series PATH [--json] [--skip localizer,derived]"
    " | phantom DIR [--n N] [--size S]\n";

// Quotes each argument so that an empty one still shows in a failure message: convert, x and an
// empty path give 'convert' 'x' ''. No arguments at all give an empty string.
std::string Joined(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (const std::string& argument : arguments)
        joined += "'" + argument + "' ";
    return joined;
}
}  // namespace

// The series is a readable one, so a row that names it can fail only through its arguments.
TEST(CliUsage, NamesEachUsageProblemAndWritesNothing)
{
    TempFolder series;
    WriteSeries(series.path(), 2, 2, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    const std::string folder = series.path();
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    // Numbers sit just past the 32-bit signed range: 2147483648 is one above the largest value and
    // -2147483649 one below the smallest. After "--", --help and --version are plain arguments:
    // "frobnicate -- --help" stays an unknown command, and "info -- FOLDER --version" has one path
    // too many.
    const Case cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"info"}, "info takes FOLDER"},
        {{"render", folder}, "render takes FOLDER and OUT.png"},
        {{"render", folder, "out.png", "--flip"}, "unknown option --flip"},
        {{"render", folder, "out.png", "extra"}, "unexpected argument extra"},
        {{"render", folder, "out.png", "--slice"}, "--slice needs a value"},
        {{"render", folder, "out.png", "--slice", "2147483648"}, "--slice 2147483648 is out of range"},
        {{"render", folder, "out.png", "--window", "0:-2147483649"}, "--window 0:-2147483649 is out of range"},
        {{"convert", folder, "out", "--size", "2147483648"}, "--size 2147483648 is out of range"},
        {{"convert", folder, "out", "--size", "many"}, "--size takes a whole number, not many"},
        {{"phantom", "demo", "--n", "2147483648"}, "--n takes a slice count from 2 to 4096"},
        // An empty path names nothing: convert used to write a hidden ./.traw3D_ss.
        {{"convert", folder, ""}, "OUT is an empty path"},
        {{"convert", folder, "", "--nrrd"}, "OUT is an empty path"},
        {{"render", folder, ""}, "OUT.png is an empty path"},
        {{"phantom", ""}, "DIR is an empty path"},
        {{"info", ""}, "FOLDER is an empty path"},
        {{"convert", folder, "out", "--flip=yes"}, "--flip takes no value"},
        {{"convert", folder, "out", "--size=many"}, "--size takes a whole number, not many"},
        {{"convert", folder, "out", "--help=1"}, "--help takes no value"},
        {{"frobnicate", "--", "--help"}, "unknown command frobnicate"},
        {{"info", "--", folder, "--version"}, "unexpected argument --version"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 2) << Joined(c.arguments);
        EXPECT_EQ(run.out, "") << Joined(c.arguments);
        // Equality, not a search: one problem is reported, then the usage line, and nothing else
        // may be printed.
        EXPECT_EQ(run.err, "quarnel-cli: " + c.problem + "\n" + kUsageLine) << Joined(c.arguments);
    }
    // These are relative names, looked up in the test's own working directory. They cover the
    // outputs the rows ask for and the hidden names an empty OUT would give. A file of such a name
    // left there beforehand fails the check too.
    for (const char* name : {".traw3D_ss", ".traw3D_ss.nhdr", "out", "out.traw3D_ss", "out.png", "demo"})
        EXPECT_FALSE(PathExists(name)) << name;
}

TEST(CliUsage, EveryCommandAnswersHelpAndVersionOnStandardOutput)
{
    const std::string version = std::string("quarnel-cli ") + QUARNEL_VERSION +
                                "\nCopyright (c) The Quarnel developers\nLicense: Expat (MIT), in the file LICENSE:"
                                " free to use, change and share, with no warranty.\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string outStart;  // the whole output for --version
    };
    // Rows pair the request with something that would otherwise fail: an unknown command, an
    // absent folder, surplus arguments, or --n 1, below the minimum of 2. With --version ahead of
    // --help, the version is the answer.
    const Case cases[] = {
        {{"--help"}, "usage: quarnel-cli COMMAND ARGUMENTS [OPTIONS], the options anywhere on the line\n"
                     "  info FOLDER [--order name|position] [--series N|UID] [--volume K]\n"},
        {{"frobnicate", "--help"}, "usage: quarnel-cli COMMAND "},
        {{"--version"}, version},
        {{"--version", "--help"}, version},
        // info used to load a folder named "--help".
        {{"info", "--help"}, "usage: quarnel-cli info FOLDER [--order name|position] [--series N|UID] [--volume K]\n"},
        {{"info", "--version"}, version},
        {{"convert", "--help"}, "usage: quarnel-cli convert FOLDER OUT [--clip X0:X1,Y0:Y1,Z0:Z1] [--size NX]"
                                " [--flip] [--nrrd] [--stream] [--nifti] [--gzip-level N] [--values stored|rescaled]"
                                " [--pitch X,Y,Z] [--grid source|cubic] [--no-sidecar] [--sidecar-identity]"
                                " [--order name|position] [--series N|UID] [--volume K]\n"},
        {{"series", "--help"}, "usage: quarnel-cli series PATH [--json] [--skip localizer,derived]\n"},
        {{"convert", "absent", "out", "--version"}, version},
        {{"render", "--window", "1:2", "--help"}, "usage: quarnel-cli render FOLDER OUT.png [--slice K]"},
        // The answer wins over the problems around it.
        {{"render", "absent", "--flip", "a", "b", "--help"}, "usage: quarnel-cli render "},
        {{"phantom", "--help", "--n", "1"}, "usage: quarnel-cli phantom DIR [--n N] [--size S]\n"},
        {{"phantom", "demo", "--version"}, version},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 0) << Joined(c.arguments);
        EXPECT_EQ(run.err, "") << Joined(c.arguments);
        // The version text is compared whole, help only by its beginning, so the option
        // descriptions can be reworded freely. When the output is shorter than the expected start,
        // substr returns all of it and the comparison fails normally.
        if (c.outStart == version)
            EXPECT_EQ(run.out, version) << Joined(c.arguments);
        else
            EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart) << Joined(c.arguments) << run.out;
    }
    // This is the DIR given to phantom beside --version: the answer must replace the command, not
    // come on top of it.
    EXPECT_FALSE(PathExists("demo"));

    // Both helps say how an option's value may be joined to it and that "--" ends the options.
    const std::string conventions = "--OPTION=VALUE is --OPTION VALUE; \"--\" ends the options: every argument"
                                    " after it is a path, even one that starts with \"--\"\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"convert", "--help"}}) {
        const std::string out = RunCli(arguments).out;
        // The line break put in front, with the one that ends the text, makes this match only as
        // complete lines of the help.
        EXPECT_NE(out.find("\n" + conventions), std::string::npos) << Joined(arguments) << out;
    }

    // A command's help names each of its options.
    const std::string help = RunCli({"convert", "--help"}).out;
    // The leading line break and two spaces tie a match to the start of an option's own entry,
    // since the usage line also contains "--flip". The two trailing spaces make sure the value's
    // form is complete. An option is checked only if it is listed here.
    for (const char* option : {"\n  --clip X0:X1,Y0:Y1,Z0:Z1  ", "\n  --size NX  ", "\n  --flip  ", "\n  --nrrd  ",
                               "\n  --grid source|cubic  ", "\n  --help  ", "\n  --version  "})
        EXPECT_NE(help.find(option), std::string::npos) << option << "\n" << help;
}
