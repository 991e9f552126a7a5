/*
 * Composes a detached NRRD header and writes it beside the raw file. The text is made by a
 * function of its own, so that its size can be known before any file is opened. The writing
 * function opens, fills and finishes the header file but leaves the commit to its caller.
 */
#include "export/NrrdHeader.h"

#include "export/Traw3DWriter.h"

#include <cstdio>

namespace {
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Whether readers would take "data file: name" for anything but the one file name.
bool NeedsListForm(const std::string& name)
{
    // The empty name is ruled out first, because front() and back() need at least one character.
    const bool blankEnd = !name.empty() && (IsBlank(name.front()) || IsBlank(name.back()));
    // The prefix alone decides: LISTED.raw takes the list form too, while a name shorter than four
    // characters simply compares unequal.
    return name.find('%') != std::string::npos || name.compare(0, 4, "LIST") == 0 || blankEnd;
}
}  // namespace

std::string NrrdHeaderText(const std::string& dataFileName, const AxisCounts& counts, const AxisValues& pitches,
                           const std::optional<ExportPlacement>& placement, const std::string& values)
{
    // Holds only fields of bounded length: twelve %.17g numbers take at most 24 characters each,
    // 288 together. The values text and the file name can be of any length and are joined as
    // strings further down.
    char fields[1024];
    // The pitches go unused in this branch, since the step vectors already contain them.
    if (placement) {
        const PatientVector& o = placement->origin;
        const PatientVector& x = placement->stepX;
        const PatientVector& y = placement->stepY;
        const PatientVector& z = placement->stepZ;
        std::snprintf(fields, sizeof fields,
                      "NRRD0004\n"
                      "type: short\n"
                      "dimension: 3\n"
                      "space: left-posterior-superior\n"
                      "sizes: %d %d %d\n"
                      "space directions: (%.17g,%.17g,%.17g) (%.17g,%.17g,%.17g) (%.17g,%.17g,%.17g)\n"
                      "space origin: (%.17g,%.17g,%.17g)\n"
                      "encoding: raw\n"
                      "endian: little\n"
                      "byte skip: %zu\n",
                      counts.x, counts.y, counts.z, x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z, o.x, o.y, o.z,
                      Traw3DWriter::kHeaderBytes);
    } else {
        std::snprintf(fields, sizeof fields,
                      "NRRD0004\n"
                      "type: short\n"
                      "dimension: 3\n"
                      "sizes: %d %d %d\n"
                      "spacings: %.17g %.17g %.17g\n"
                      "encoding: raw\n"
                      "endian: little\n"
                      "byte skip: %zu\n",
                      counts.x, counts.y, counts.z, pitches.x, pitches.y, pitches.z, Traw3DWriter::kHeaderBytes);
    }
    // Placed ahead of the data file field, which has to come last: in the list form, what follows
    // it is read as file names.
    const std::string valuesLine = values.empty() ? std::string() : "values:=" + values + "\n";
    // The list form's 3: the one file holds all three axes.
    return std::string(fields) + valuesLine + (NeedsListForm(dataFileName) ? "data file: LIST 3\n" : "data file: ") +
           dataFileName + "\n";
}

std::string NrrdDataFileName(const std::string& rawPath)
{
    const size_t slash = rawPath.find_last_of('/');
    // /data/head.raw gives head.raw, and a path without a slash is returned whole.
    return slash == std::string::npos ? rawPath : rawPath.substr(slash + 1);
}

Status CheckNrrdDataFileName(const std::string& rawPath)
{
    // A line break in a folder's name passes, because the folder is not written into the header.
    if (NrrdDataFileName(rawPath).find_first_of("\n\r") != std::string::npos)
        return Status::Failure(StatusCode::Refused,
                               "cannot export: a NRRD header cannot name a data file with a line break in its name");
    return Status::Ok();
}

Status WriteNrrdHeader(OutputFile& file, const std::string& rawPath, const AxisCounts& counts,
                       const AxisValues& pitches, const std::optional<ExportPlacement>& placement,
                       const std::string& values)
{
    const std::string text = NrrdHeaderText(NrrdDataFileName(rawPath), counts, pitches, placement, values);
    // The first step that fails skips the rest, and its status is what the caller gets.
    Status result = file.Open(rawPath + ".nhdr");
    if (result.ok())
        result = file.Write(text.data(), text.size());
    if (result.ok())
        result = file.Finish();
    return result;
}
