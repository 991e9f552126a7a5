#include "ManualPages.h"

#include "CommandEnd.h"
#include "CommandLine.h"
#include "Commands.h"

namespace {
// Text as roff prints it: a backslash is \e, a dash \- (so that options read as minus signs, not
// hyphens, and can be searched for), and a line that would start with a control character
// (. or ') is guarded by \&.
std::string Roff(const std::string& text)
{
    std::string roff;
    for (char c : text) {
        if (c == '\\')
            roff += "\\e";
        else if (c == '-')
            roff += "\\-";
        else
            roff += c;
    }
    // The guard is added after the loop, which would otherwise escape its backslash too. Only the
    // first character of the whole text is looked at.
    if (!roff.empty() && (roff[0] == '.' || roff[0] == '\''))
        roff = "\\&" + roff;
    return roff;
}

// The name goes in as it is, so the caller escapes it: QUARNEL\-CLI, not QUARNEL-CLI. The text
// ends with a newline, as the next request has to start a line.
std::string Heading(const std::string& name, const std::string& version, const std::string& date)
{
    // Left-aligned, unhyphenated: options and paths must not break at a dash.
    return ".TH " + name + " 1 \"" + date + "\" \"Quarnel " + version + "\" \"User Commands\"\n.nh\n.ad l\n";
}

// One option as a tagged paragraph: its name in bold, its value name in italics.
std::string OptionParagraph(const CommandLine::OptionText& option)
{
    // An option --slice with the value name K becomes \fB\-\-slice\fR \fIK\fR. Each font change is
    // closed with \fR, or the font would run on into the text after it.
    std::string tag = "\\fB" + Roff(option.name) + "\\fR";
    if (!option.valueName.empty())
        tag += " \\fI" + Roff(option.valueName) + "\\fR";
    // .TP takes the one line after it as the tag and what follows as the indented body, so the tag
    // must stay on a single line.
    return ".TP\n" + tag + "\n" + Roff(option.help) + "\n";
}

// The part of one command under COMMANDS: a subheading, its synopsis, its summary and its own
// options. --help and --version are left out because the page describes them once for all the
// commands.
std::string CommandSection(const CommandLine& line)
{
    // .B sets the rest of its line in bold, so the positional names added to that line switch to
    // italics themselves and back with \fR.
    std::string section = ".SS " + Roff(line.command()) + "\n.B quarnel\\-cli " + Roff(line.command());
    for (const std::string& name : line.PositionalNames())
        section += " \\fI" + Roff(name) + "\\fR";
    section += "\n[\\fIOPTIONS\\fR]\n.PP\n" + Roff(line.summary()) + "\n";
    for (const CommandLine::OptionText& option : line.Options())
        if (option.name != "--help" && option.name != "--version")
            section += OptionParagraph(option);
    return section;
}

// Roff source that is appended unchanged, so dashes in new examples must be written \- by hand.
// .nf and .fi keep the command lines from being filled into one paragraph, and .RS and .RE indent
// them.
const char kExamples[] = R"(.SH EXAMPLES
List the series under a folder tree, then convert the third into a gzipped NIfTI\-1 file:
.PP
.nf
.RS
quarnel\-cli series /data/study
quarnel\-cli convert /data/study \-\-series 3 out/t1.nii.gz
.RE
.fi
.PP
Export the window's cubic volume of a clipped box, 256 voxels across, flipped:
.PP
.nf
.RS
quarnel\-cli convert \-\-clip=100:400,80:420,0:119 \-\-size=256 \-\-flip \-\- DIR out/volume
.RE
.fi
.PP
Convert a whole archive, four series at a time (run again, it converts only what is not done):
.PP
.nf
.RS
quarnel\-cli convert\-all /archive out \-\-nifti \-\-jobs 4
.RE
.fi
.PP
Write a demo series and look at its middle slice:
.PP
.nf
.RS
quarnel\-cli phantom demo
quarnel\-cli render demo middle.png
.RE
.fi
)";

std::string Copyright()
{
    // .IR sets its arguments in italic and roman by turns: the path is italic and the full stop, a
    // separate argument, is roman. The blank between them is not printed.
    return ".SH COPYRIGHT\nCopyright (c) " + Roff(QUARNEL_COPYRIGHT) + ". License: " + Roff(QUARNEL_LICENSE) +
           "; on Debian the text is in\n.IR /usr/share/doc/quarnel/copyright .\n";
}
}  // namespace

std::string CliManualPage(const std::string& version, const std::string& date)
{
    // Made once and kept to the end, since the synopsis, the command sections and the shared
    // options are all read from these objects.
    const auto commands = MakeCommands();
    std::string page = Heading("QUARNEL\\-CLI", version, date);
    page += ".SH NAME\nquarnel\\-cli \\- convert, list and look at series of DICOM slices without a window\n";
    page += ".SH SYNOPSIS\n";
    // One synopsis per command, in the order of MakeCommands. The .br ends each of them, or roff
    // would fill them all into one paragraph.
    for (const auto& command : commands) {
        page += ".B quarnel\\-cli " + Roff(command->line().command()) + "\n";
        for (const std::string& name : command->line().PositionalNames())
            page += ".I " + Roff(name) + "\n";
        page += "[\\fIOPTIONS\\fR]\n.br\n";
    }
    page += ".B quarnel\\-cli\n[\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR]\n";
    // The text of Conventions() has to end in a newline: the .PP after it is a request only at the
    // start of a line and would otherwise be printed as words.
    page += ".SH DESCRIPTION\n"
            ".B quarnel\\-cli\n"
            "is the headless face of Quarnel: it loads series of DICOM slices as the window does, printing the\n"
            "same console lines on standard error, and converts them (to traw3D_ss, NRRD or NIfTI\\-1), lists the\n"
            "series under a path, renders the view's picture or writes a demo series.\n"
            "Every command takes its options anywhere on the line.\n.PP\n" +
            Roff(CommandLine::Conventions()) +
            ".PP\nEvery command also answers \\fB\\-\\-help\\fR and \\fB\\-\\-version\\fR on standard output.\n";
    page += ".SH COMMANDS\n";
    for (const auto& command : commands)
        page += CommandSection(command->line());
    page += ".SH OPTIONS OF EVERY COMMAND\n";
    // The two shared options are described from the first command's declaration, standing for all
    // of them. This needs a list that is not empty.
    for (const CommandLine::OptionText& option : commands.front()->line().Options())
        if (option.name == "--help" || option.name == "--version")
            page += OptionParagraph(option);
    page += ".SH EXIT STATUS\n";
    // Each status is the bold tag of its own paragraph. The full stop after the brief text is
    // added here, so the table's brief texts should not end in one.
    for (const ExitStatusMeaning& meaning : ExitStatusMeanings())
        page += ".TP\n.B " + std::to_string(meaning.status) + "\n" + Roff(meaning.brief) + ". " +
                Roff(meaning.detail) + "\n";
    page += kExamples;
    page += ".SH SEE ALSO\n.BR quarnel (1),\n.BR dcm2niix (1)\n";
    return page + Copyright();
}

std::string WindowManualPage(const std::string& version, const std::string& date)
{
    std::string page = Heading("QUARNEL", version, date);
    page += ".SH NAME\nquarnel \\- view a series of DICOM slices and export it as a volume\n";
    page += ".SH SYNOPSIS\n.B quarnel\n[\\fIFOLDER\\fR]\n";
    page += ".SH DESCRIPTION\n"
            ".B quarnel\n"
            "opens a window that shows a series of DICOM slices one slice at a time, with a grey window, a slice\n"
            "selector and a clipping box, and exports the clipped part as a traw3D_ss or NIfTI\\-1 file.\n"
            "Drop a folder onto the window, or choose one with \\fBOpen\\fR (Ctrl+O), to load it;\n"
            ".I FOLDER\n"
            "on the command line is loaded as if it were dropped.\n"
            "Progress and diagnostics go to standard error.\n"
            ".PP\n"
            "The same loads and exports run without a window, for scripts and batches, in\n"
            ".BR quarnel\\-cli (1).\n";
    // Adjacent literals join into one string, so each roff line needs its own \n; without it a
    // following request would end up in the middle of a line.
    page += ".SH EXIT STATUS\n"
            ".B quarnel\n"
            "exits with status 0 when its window is closed, also after a load it refused (told in a message box).\n";
    page += ".SH SEE ALSO\n.BR quarnel\\-cli (1)\n";
    return page + Copyright();
}
