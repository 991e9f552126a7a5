#pragma once

#include "export/ExportWriter.h"
#include "export/Traw3DWriter.h"
#include "output/OutputFile.h"

// A plan's traw3D_ss file (Traw3DWriter) and, when the plan asks, its detached NRRD header
// (WriteNrrdHeader), written once the samples are: the raw file is put in place first, so
// that an old pair is replaced only when both are complete.
class Traw3DExportWriter : public ExportWriter {
public:
    explicit Traw3DExportWriter(const ExportPlan& plan) : plan_(plan) {}

    uint64_t Bytes() const override;
    Status Begin() override;
    Status WriteSamples(const unsigned char* samples, size_t count) override
    {
        return raw_.WriteSamples(samples, count);
    }
    Status Finish() override;
    Status Commit() override;

private:
    const ExportPlan& plan_;
    Traw3DWriter raw_;
    OutputFile header_;
};
