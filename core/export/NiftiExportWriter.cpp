#include "export/NiftiExportWriter.h"

#include "export/ExportPlan.h"
#include "export/NiftiHeader.h"

uint64_t NiftiExportWriter::Bytes() const
{
    const AxisCounts& counts = plan_.counts;
    return kNiftiHeaderBytes +
           2 * static_cast<uint64_t>(counts.x) * static_cast<uint64_t>(counts.y) * static_cast<uint64_t>(counts.z);
}

uint64_t NiftiExportWriter::RoomNeeded() const
{
    return NiftiWriter::Compresses(plan_.path) ? 0 : Bytes();
}

Status NiftiExportWriter::Begin()
{
    Status result = file_.Open(plan_.path);
    if (result.ok()) {
        const auto header = NiftiHeaderBytes(plan_.nifti);
        if (!header)
            return Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory");
        result = file_.Write(header->data(), header->size());
    }
    // A compressed file's size is not known before; NiftiWriter then takes no hint.
    if (result.ok())
        file_.Reserve(Bytes());
    return result;
}
