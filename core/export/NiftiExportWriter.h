#pragma once

#include "export/ExportPlan.h"
#include "export/ExportWriter.h"
#include "export/NiftiWriter.h"
#include "output/OutputFile.h"

// A plan's NIfTI-1 file (NiftiWriter): its header from the plan's NiftiFacts, then the samples;
// and, for a diffusion series, FSL's .bval and .bvec beside it, written once the samples are
// and put in place after it, so that an old set is replaced only when all are complete.
class NiftiExportWriter : public ExportWriter {
public:
    // A compressed file is deflated on workers threads (0: every core).
    NiftiExportWriter(const ExportPlan& plan, int32_t workers) : plan_(plan), workers_(workers) {}

    uint64_t Bytes() const override;
    uint64_t RoomNeeded() const override;
    Status Begin() override;
    Status WriteSamples(const unsigned char* samples, size_t count) override
    {
        return file_.Write(samples, count * SampleBytes(plan_.samples));
    }
    Status Finish() override;
    Status Commit() override;

private:
    const ExportPlan& plan_;
    const int32_t workers_;
    NiftiWriter file_;
    OutputFile bval_;
    OutputFile bvec_;
};
