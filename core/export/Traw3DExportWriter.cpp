/*
 * Takes one export through Begin, the samples, Finish and Commit, each step going on to the NRRD
 * header only if the raw file succeeded.
 */
#include "export/Traw3DExportWriter.h"

#include "export/ExportPlan.h"
#include "export/NrrdHeader.h"

namespace {
// The raw file's size: its header and 2 bytes a sample. The plan's counts are below 2^63 bytes.
uint64_t RawBytes(const AxisCounts& counts)
{
    // Widened before multiplying: 2048 x 2048 x 512 is 2^31 samples, one more than int32 holds.
    return Traw3DWriter::kHeaderBytes +
           2 * static_cast<uint64_t>(counts.x) * static_cast<uint64_t>(counts.y) * static_cast<uint64_t>(counts.z);
}
}  // namespace

uint64_t Traw3DExportWriter::Bytes() const
{
    // The header text is built here only to be measured.
    const uint64_t headerBytes =
        plan_.nrrdHeader ? NrrdHeaderText(NrrdDataFileName(plan_.path), plan_.counts, plan_.pitches, plan_.placement,
                                          plan_.nrrdValues)
                               .size()
                         : 0;
    return RawBytes(plan_.counts) + headerBytes;
}

Status Traw3DExportWriter::Begin()
{
    Status result = raw_.Open(plan_.path);
    if (result.ok())
        result = raw_.WriteHeader(plan_.counts, plan_.pitches);
    if (result.ok())
        raw_.Reserve(RawBytes(plan_.counts));
    return result;
}

Status Traw3DExportWriter::Finish()
{
    Status result = raw_.Finish();
    // Neither file takes its target's place before Commit, so a failure here leaves an old pair
    // untouched.
    if (result.ok() && plan_.nrrdHeader)
        result = WriteNrrdHeader(header_, plan_.path, plan_.counts, plan_.pitches, plan_.placement, plan_.nrrdValues);
    return result;
}

Status Traw3DExportWriter::Commit()
{
    Status result = raw_.Commit();
    // If this fails, the new raw file is already in place.
    if (result.ok() && plan_.nrrdHeader)
        result = header_.Commit();
    return result;
}
