/*
 * Cuts the marked block out of a protocol text and turns its assignments into a map. Each line
 * loses its comment first, then is split at its equals sign and trimmed, so an equals sign inside
 * a comment makes no entry.
 */
#include "dicom/AsciiProtocol.h"

namespace {
// Where a "#" comment starts outside quotes; npos without one. Siemens quotes text with
// doubled quotes (""ep2d_bold""): a pair opens or closes as one.
size_t CommentStart(const std::string& line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // In ""a#b"" # c the first pair opens, the # at 3 is passed over, the second pair closes,
        // and 8 is returned.
        if (line[i] == '"') {
            quoted = !quoted;
            if (i + 1 < line.size() && line[i + 1] == '"')
                ++i;
        } else if (line[i] == '#' && !quoted) {
            return i;
        }
    }
    return std::string::npos;
}

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
}  // namespace

std::map<std::string, std::string> ReadAsciiProtocol(const std::string& protocol)
{
    std::map<std::string, std::string> values;
    const size_t begin = protocol.find("### ASCCONV BEGIN");
    if (begin == std::string::npos)
        return values;
    const size_t firstLine = protocol.find('\n', begin);
    const size_t end = protocol.find("### ASCCONV END", begin);
    // An end marker on the begin marker's own line leaves no lines to read.
    if (firstLine == std::string::npos || end == std::string::npos || end < firstLine)
        return values;
    size_t at = firstLine + 1;
    while (at < end) {
        size_t stop = protocol.find('\n', at);
        // Clamped to the end marker, so its text never joins the last line.
        if (stop == std::string::npos || stop > end)
            stop = end;
        std::string line = protocol.substr(at, stop - at);
        at = stop + 1;
        const size_t comment = CommentStart(line);
        if (comment != std::string::npos)
            line.erase(comment);
        // The first equals sign splits, so a value may contain others.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = Trimmed(line.substr(0, equals));
        if (!name.empty())
            values[name] = Trimmed(line.substr(equals + 1));
    }
    return values;
}
