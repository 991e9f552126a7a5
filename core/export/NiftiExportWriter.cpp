/*
 * Writes a plan as one NIfTI file, with two text tables beside it when the plan has diffusion
 * data. Begin opens the file and writes the header, the samples follow, Finish completes the main
 * file and then the tables, and Commit puts them in place. Every file is complete before the first
 * one is committed.
 */
#include "export/NiftiExportWriter.h"

#include "export/ExportPlan.h"
#include "export/NiftiFileName.h"
#include "export/NiftiHeader.h"

uint64_t NiftiExportWriter::Bytes() const
{
    const AxisCounts& counts = plan_.counts;
    // The counts are widened to 64 bits before they are multiplied, as a product can pass 32 bits.
    // One volume of 512 x 512 x 100 samples of 2 bytes takes 52428800 + 352 = 52429152 bytes
    // without tables.
    return kNiftiHeaderBytes + SampleBytes(plan_.samples) * static_cast<uint64_t>(counts.x) *
                                   static_cast<uint64_t>(counts.y) * static_cast<uint64_t>(counts.z) *
                                   static_cast<uint64_t>(plan_.volumes) +
           (plan_.diffusion ? BvalText(*plan_.diffusion).size() + BvecText(*plan_.diffusion).size() : 0);
}

uint64_t NiftiExportWriter::RoomNeeded() const
{
    return NiftiWriter::Compresses(plan_.path) ? 0 : Bytes();
}

Status NiftiExportWriter::Begin()
{
    Status result = file_.Open(plan_.path, plan_.gzipLevel, workers_);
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

namespace {
// Leaves the text file finished but not in place; that waits for Commit.
Status WriteText(OutputFile& file, const std::string& path, const std::string& text)
{
    Status result = file.Open(path);
    if (result.ok())
        result = file.Write(text.data(), text.size());
    if (result.ok())
        result = file.Finish();
    return result;
}
}  // namespace

Status NiftiExportWriter::Finish()
{
    Status result = file_.Finish();
    if (result.ok() && plan_.diffusion) {
        result = WriteText(bval_, BesideNifti(plan_.path, ".bval"), BvalText(*plan_.diffusion));
        if (result.ok())
            result = WriteText(bvec_, BesideNifti(plan_.path, ".bvec"), BvecText(*plan_.diffusion));
    }
    return result;
}

Status NiftiExportWriter::Commit()
{
    // The main file goes first, and each table follows only if the file before it succeeded.
    Status result = file_.Commit();
    if (result.ok() && plan_.diffusion) {
        result = bval_.Commit();
        if (result.ok())
            result = bvec_.Commit();
    }
    return result;
}
