#include "export/NrrdHeader.h"

#include "export/Traw3DWriter.h"

#include <cstdio>

std::string NrrdHeaderText(const std::string& dataFileName, const AxisCounts& counts, const AxisValues& pitches)
{
    char fields[512];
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
    return std::string(fields) + "data file: " + dataFileName + "\n";
}

Status WriteNrrdHeader(OutputFile& file, const std::string& rawPath, const AxisCounts& counts,
                       const AxisValues& pitches)
{
    const size_t slash = rawPath.find_last_of('/');
    const std::string dataFileName = slash == std::string::npos ? rawPath : rawPath.substr(slash + 1);
    const std::string text = NrrdHeaderText(dataFileName, counts, pitches);
    Status result = file.Open(rawPath + ".nhdr");
    if (result.ok())
        result = file.Write(text.data(), text.size());
    if (result.ok())
        result = file.Finish();
    return result;
}
