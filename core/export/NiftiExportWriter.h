#pragma once

#include "export/ExportWriter.h"
#include "export/NiftiWriter.h"

// A plan's NIfTI-1 file (NiftiWriter): its header from the plan's NiftiFacts, then the samples.
class NiftiExportWriter : public ExportWriter {
public:
    explicit NiftiExportWriter(const ExportPlan& plan) : plan_(plan) {}

    uint64_t Bytes() const override;
    uint64_t RoomNeeded() const override;
    Status Begin() override;
    Status WriteSamples(const unsigned char* samples, size_t count) override
    {
        return file_.WriteSamples(samples, count);
    }
    Status Finish() override { return file_.Finish(); }
    Status Commit() override { return file_.Commit(); }

private:
    const ExportPlan& plan_;
    NiftiWriter file_;
};
