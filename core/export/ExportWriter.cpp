/*
 * Maps a plan's format to its writer: NIfTI gets one, any other format gets the Traw3D writer,
 * which takes no thread count.
 */
#include "export/ExportWriter.h"

#include "export/ExportPlan.h"
#include "export/NiftiExportWriter.h"
#include "export/Traw3DExportWriter.h"

std::unique_ptr<ExportWriter> NewExportWriter(const ExportPlan& plan, int32_t workers)
{
    if (plan.format == ExportFormat::Nifti)
        return std::make_unique<NiftiExportWriter>(plan, workers);
    return std::make_unique<Traw3DExportWriter>(plan);
}
