/*
 * Sends each step of writing an export to one of two writers, chosen by the format given at
 * construction. A caller goes through Open, WriteHeader, WriteSamples, Finish and Commit in turn,
 * and each returned Status tells whether that step succeeded. Both writers are members, but the
 * one that does not match the format is never opened.
 */
#pragma once

#include "export/ExportVolume.h"
#include "export/NiftiHeader.h"
#include "export/NiftiWriter.h"
#include "export/Traw3DWriter.h"
#include "report/Status.h"
#include "volume/AxisTriple.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The export's file, whichever its type (Traw3DWriter, NiftiWriter): its header, then its
// samples in file order, then put in place whole.
class ExportFile {
public:
    explicit ExportFile(ExportFormat format) : format_(format) {}

    Status Open(const std::string& path) { return format_ == ExportFormat::Nifti ? nifti_.Open(path) : raw_.Open(path); }
    Status WriteHeader(const AxisCounts& counts, const AxisValues& pitches, const NiftiFacts& facts)
    {
        // The raw header uses only counts and pitches and the NIfTI one only facts, so the caller
        // must pass values that agree.
        if (format_ == ExportFormat::Traw3D)
            return raw_.WriteHeader(counts, pitches);
        const auto header = NiftiHeaderBytes(facts);
        if (!header)
            return Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory");
        return nifti_.Write(header->data(), header->size());
    }
    // The file's size, header and samples, told before the samples (OutputFile::Reserve).
    void Reserve(uint64_t bytes) { format_ == ExportFormat::Nifti ? nifti_.Reserve(bytes) : raw_.Reserve(bytes); }
    Status WriteSamples(const unsigned char* samples, size_t count)
    {
        return format_ == ExportFormat::Nifti ? nifti_.WriteSamples(samples, count) : raw_.WriteSamples(samples, count);
    }
    Status Finish() { return format_ == ExportFormat::Nifti ? nifti_.Finish() : raw_.Finish(); }
    Status Commit() { return format_ == ExportFormat::Nifti ? nifti_.Commit() : raw_.Commit(); }

    size_t HeaderBytes() const { return format_ == ExportFormat::Nifti ? kNiftiHeaderBytes : Traw3DWriter::kHeaderBytes; }

private:
    // Const because a change between calls would send later steps to a writer that was never
    // opened.
    const ExportFormat format_;
    Traw3DWriter raw_;
    NiftiWriter nifti_;
};
