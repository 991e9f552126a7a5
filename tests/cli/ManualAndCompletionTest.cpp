// The manual page and the bash completion that the build makes from the commands'
// declarations: every command and option in them, the values an option lists, paths, and
// the completion run by bash itself as a user's <TAB> runs it.
#include "BashCompletion.h"
#include "CommandEnd.h"
#include "Commands.h"
#include "ManualPages.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

namespace {
const std::string kCompletion = std::string(QUARNEL_CLI_DOCS_DIR) + "/quarnel-cli.bash";

// Whether the man(7) text holds text as roff writes it (every "-" as "\-").
// Text as the page prints it: a dash \-, a backslash \e.
std::string Escaped(const std::string& text)
{
    std::string roff;
    for (char c : text)
        roff += c == '-' ? std::string("\\-") : c == '\\' ? std::string("\\e") : std::string(1, c);
    return roff;
}

bool HasRoff(const std::string& page, const std::string& text)
{
    return page.find(Escaped(text)) != std::string::npos;
}

// The replies of the completion for the words on the line, the last being completed, run in
// folder; bash splits "--a=b" at "=" as it does for a user, so the line is given as bash's words.
std::vector<std::string> Complete(const std::vector<std::string>& words, const std::string& folder = ".")
{
    std::string script = "cd \"$1\" && source \"$2\" && COMP_WORDS=(";
    for (size_t k = 0; k < words.size(); ++k)
        script += "\"${" + std::to_string(k + 3) + "}\" ";
    script += "); COMP_CWORD=" + std::to_string(words.size() - 1) +
              "; _quarnel_cli; for reply in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$reply\"; done";
    std::vector<std::string> command = {"bash", "-c", script, "bash", folder, kCompletion};
    command.insert(command.end(), words.begin(), words.end());
    const std::optional<std::string> out = RunToEnd(command, {}, 30s);
    EXPECT_TRUE(out.has_value());
    std::vector<std::string> replies;
    std::istringstream lines(out.value_or(""));
    for (std::string line; std::getline(lines, line);)
        replies.push_back(line);
    std::sort(replies.begin(), replies.end());
    return replies;
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words)
        joined += "'" + word + "' ";
    return joined;
}
}  // namespace

TEST(ManualPage, NamesEveryCommandOptionAndExitStatus)
{
    const std::string page = CliManualPage("9.9", "2027-01-04");
    EXPECT_EQ(page.rfind(".TH QUARNEL\\-CLI 1 \"2027-01-04\" \"Quarnel 9.9\"", 0), 0u) << page.substr(0, 80);
    for (const auto& command : MakeCommands()) {
        const CommandLine& line = command->line();
        EXPECT_TRUE(HasRoff(page, ".SS " + line.command() + "\n")) << line.command();
        EXPECT_TRUE(HasRoff(page, line.summary())) << line.command();
        for (const CommandLine::OptionText& option : line.Options()) {
            const std::string tag = "\\fB" + Escaped(option.name) + "\\fR" +
                                    (option.valueName.empty() ? "" : " \\fI" + Escaped(option.valueName) + "\\fR");
            EXPECT_NE(page.find(".TP\n" + tag + "\n" + Escaped(option.help) + "\n"), std::string::npos)
                << line.command() << " " << option.name;
        }
    }
    for (const ExitStatusMeaning& meaning : ExitStatusMeanings())
        EXPECT_TRUE(HasRoff(page, ".TP\n.B " + std::to_string(meaning.status) + "\n" + meaning.brief + ". "))
            << meaning.status;
    for (const char* section : {".SH SYNOPSIS\n", ".SH EXIT STATUS\n", ".SH EXAMPLES\n", ".SH COPYRIGHT\n"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
    EXPECT_TRUE(HasRoff(page, "--OPTION=VALUE is --OPTION VALUE; \"--\" ends the options"));
    // A backslash in a help text is printed, not read as an escape.
    EXPECT_EQ(page.find("\\\\"), std::string::npos);
}

TEST(ManualPage, TheBuiltPagesRenderWithoutWarnings)
{
    if (!OnPath("man"))
        GTEST_SKIP() << "man is not installed";
    for (const char* name : {"quarnel-cli.1", "quarnel.1"}) {
        const std::string page = std::string(QUARNEL_CLI_DOCS_DIR) + "/" + name;
        // man's warnings go to standard error, which the shell joins to the output it keeps.
        const std::optional<std::string> out =
            RunToEnd({"sh", "-c", "man --warnings -l \"$1\" 2>&1 >/dev/null", "sh", page}, {{"MANWIDTH", "80"}}, 60s);
        ASSERT_TRUE(out.has_value()) << name;
        EXPECT_EQ(*out, "") << name;
    }
    // The build's page is the one the declarations make.
    const std::string built = FileText(std::string(QUARNEL_CLI_DOCS_DIR) + "/quarnel-cli.1");
    const size_t dateEnd = built.find('\n');
    const std::string made = CliManualPage(QUARNEL_VERSION, built.substr(20, 10));
    EXPECT_EQ(built, made) << built.substr(0, dateEnd);
    EXPECT_EQ(FileText(kCompletion), BashCompletion());
}

TEST(BashCompletion, CompletesCommandsOptionsValuesAndPaths)
{
    TempFolder folder;
    std::ofstream(folder.file("scan one.dcm")) << "x";
    std::ofstream(folder.file("scout.dcm")) << "x";
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> replies;  // sorted
    };
    const Case cases[] = {
        {{"quarnel-cli", "conv"}, {"convert", "convert-all"}},
        {{"quarnel-cli", ""}, {"--help", "--version", "convert", "convert-all", "info", "phantom", "render", "series"}},
        {{"quarnel-cli", "--v"}, {"--version"}},
        {{"quarnel-cli", "convert", "--ni"}, {"--nifti"}},
        {{"quarnel-cli", "convert", "--st"}, {"--stream"}},
        {{"quarnel-cli", "convert-all", "--s"}, {"--shard", "--sidecar-identity", "--size", "--skip", "--stream"}},
        {{"quarnel-cli", "series", "-"}, {"--", "--help", "--json", "--skip", "--version"}},
        {{"quarnel-cli", "convert", "--values", ""}, {"rescaled", "stored"}},
        {{"quarnel-cli", "convert", "dir", "--values", "r"}, {"rescaled"}},
        {{"quarnel-cli", "info", "--order", "p"}, {"position"}},
        // "--values=r" as bash splits it at "=": the reply goes after the "=".
        {{"quarnel-cli", "convert", "--values", "=", "r"}, {"rescaled"}},
        {{"quarnel-cli", "convert", "--values", "="}, {"rescaled", "stored"}},
        // Without "=" among the word breaks the word is whole, and so is the reply.
        {{"quarnel-cli", "convert", "--order=n"}, {"--order=name"}},
        // A value of the user's own completes to nothing, whatever it looks like.
        {{"quarnel-cli", "convert", "--size", ""}, {}},
        {{"quarnel-cli", "convert", "--size", "--f"}, {}},
        {{"quarnel-cli", "convert-all", "--name", "="}, {}},
        // Paths: positional arguments, and everything after "--".
        {{"quarnel-cli", "convert", "sc"}, {"scan one.dcm", "scout.dcm"}},
        {{"quarnel-cli", "info", "--order", "name", "scan"}, {"scan one.dcm"}},
        {{"quarnel-cli", "convert", "--", "--ni"}, {}},
        {{"quarnel-cli", "frobnicate", "--"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Complete(c.words, folder.path()), c.replies) << Joined(c.words);
}

TEST(BashCompletion, OffersEveryDeclaredOptionAndTheValuesItLists)
{
    for (const auto& command : MakeCommands()) {
        const CommandLine& line = command->line();
        for (const CommandLine::OptionText& option : line.Options()) {
            const std::vector<std::string> offered = Complete({"quarnel-cli", line.command(), option.name});
            EXPECT_NE(std::find(offered.begin(), offered.end(), option.name), offered.end())
                << line.command() << " " << option.name;
            if (option.valueName.empty())
                continue;
            std::vector<std::string> choices = CommandLine::Choices(option.valueName);
            std::sort(choices.begin(), choices.end());
            EXPECT_EQ(Complete({"quarnel-cli", line.command(), option.name, ""}), choices)
                << line.command() << " " << option.name;
        }
    }
}
