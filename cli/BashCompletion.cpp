/*
 * Assembles a bash script as one string from two fixed pieces and text generated between them. The
 * head is followed by the command names and one case branch per command, and the tail closes that
 * case. At completion time a branch sets $options and, when a value is being completed, $values;
 * the tail reads both to choose between options, paths and nothing.
 */
#include "BashCompletion.h"

#include "CommandLine.h"
#include "Commands.h"

namespace {
// The text stops inside an open double quote, so whatever is appended first must be the command
// names and the closing quote. For "--name=val" bash passes three words; they are rejoined into
// $cur and $prev is emptied, so only the $cur patterns can match.
const char kHead[] = R"(# bash completion for quarnel-cli, made from its commands' declarations at build time.
_quarnel_cli_words()
{
    COMPREPLY=($(compgen -W "$1" -- "$2"))
}

# File and folder names, one a line so that a name may hold blanks.
_quarnel_cli_paths()
{
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$1"))
}

# The values of the "--option=VALUE" being written ($cur): where bash split the word at "="
# ($split), it puts a reply after the "=", so the reply is the value alone.
_quarnel_cli_joined()
{
    local prefix=${cur%%=*}=
    [[ -n $split ]] && prefix=
    COMPREPLY=($(compgen -P "$prefix" -W "$1" -- "${cur#*=}"))
}

_quarnel_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev= split=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits "--option=value" at "=" (COMP_WORDBREAKS): put the pieces back together.
    if [[ $cur == "=" && $prev == --* ]]; then
        cur="$prev="
        prev=
        split=1
    elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
        cur="${COMP_WORDS[COMP_CWORD - 2]}=$cur"
        prev=
        split=1
    fi
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        _quarnel_cli_words ")";

// Opens by closing the case on the command name. The scan for "--" starts at word 2, after the
// command, and stops before the word being completed.
const char kTail[] = R"(    esac
    if [[ -n $values || $cur == --*=* ]]; then
        return
    fi
    local i
    for ((i = 2; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == "--" ]]; then
            _quarnel_cli_paths "$cur"
            return
        fi
    done
    if [[ $cur == -* ]]; then
        _quarnel_cli_words "$options" "$cur"
    else
        _quarnel_cli_paths "$cur"
    fi
}
complete -F _quarnel_cli quarnel-cli
)";

std::string Joined(const std::vector<std::string>& words)
{
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// The case of one command: its options, then what the value of each option that takes one
// completes to, the word after the option ($prev) or the text after its "=" ($cur).
std::string CommandCase(const CommandLine& line)
{
    std::vector<std::string> names;
    std::string byPrevious, byJoined;
    for (const CommandLine::OptionText& option : line.Options()) {
        names.push_back(option.name);
        if (option.valueName.empty())
            continue;
        // A value of the user's own (a number, a pattern) completes to nothing.
        const std::string choices = Joined(CommandLine::Choices(option.valueName));
        // With choices "a b", option --x yields: --x) values=1; _quarnel_cli_words "a b" "$cur" ;;
        // and without choices just values=1, which still keeps the tail from offering files.
        byPrevious += "        " + option.name + ") values=1" +
                      (choices.empty() ? "" : "; _quarnel_cli_words \"" + choices + "\" \"$cur\"") + " ;;\n";
        byJoined += "        " + option.name + "=*) values=1" +
                    (choices.empty() ? "" : "; _quarnel_cli_joined \"" + choices + "\"") + " ;;\n";
    }
    std::string text = "    " + line.command() + ")\n        options=\"" + Joined(names) + " --\"\n";
    // The $cur case runs only if no $prev pattern set $values. A command whose options take no
    // values gets neither case.
    if (!byPrevious.empty())
        text += "        case $prev in\n" + byPrevious + "        esac\n        [[ -n $values ]] ||\n" +
                "        case $cur in\n" + byJoined + "        esac\n";
    return text + "        ;;\n";
}
}  // namespace

std::string BashCompletion()
{
    const auto commands = MakeCommands();
    std::vector<std::string> names;
    for (const auto& command : commands)
        names.push_back(command->line().command());
    // Closes the head's quote and its first-word branch. Both variables start empty on each
    // completion, since the tail tests $values.
    std::string script = kHead + Joined(names) + " --help --version\" \"$cur\"\n        return\n    fi\n"
                         "    local options= values=\n"
                         "    case ${COMP_WORDS[1]} in\n";
    for (const auto& command : commands)
        script += CommandCase(command->line());
    // Bash takes the first matching pattern, so the catch-all must follow every command's branch.
    script += "    *) return ;;\n";
    return script + kTail;
}
