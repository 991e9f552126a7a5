#pragma once

#include "export/ExportWriter.h"
#include "export/NiftiWriter.h"

// A plan's NIfTI-1 file (NiftiWriter): its header from the plan's NiftiFacts, then the samples.
class NiftiExportWriter : public ExportWriter {
public:
    // A compressed file is deflated on workers threads (0: every core).
    NiftiExportWriter(const ExportPlan& plan, int32_t workers) : plan_(plan), workers_(workers) {}

    uint64_t Bytes() const override;
    Status Begin() override;
    Status WriteSamples(const unsigned char* samples, size_t count) override
    {
        return file_.WriteSamples(samples, count);
    }
    Status Finish() override { return file_.Finish(); }
    Status Commit() override { return file_.Commit(); }

private:
    const ExportPlan& plan_;
    const int32_t workers_;
    NiftiWriter file_;
};
