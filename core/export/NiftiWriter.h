#pragma once

#include "output/OutputFile.h"
#include "report/Status.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes a single-file NIfTI-1 strictly in file order: its header (NiftiHeaderBytes), then the
// samples in file form (little endian, x fastest). A path ending in
// ".gz" is written gzip-compressed (".nii.gz", zlib's default level), any other plainly. The
// file is an OutputFile: it takes the target's place only at Commit, and failures are
// reported as OutputFile reports them.
class NiftiWriter {
public:
    NiftiWriter() = default;
    ~NiftiWriter();
    NiftiWriter(const NiftiWriter&) = delete;
    NiftiWriter& operator=(const NiftiWriter&) = delete;

    Status Open(const std::string& path);
    Status Write(const void* bytes, size_t count);
    // The whole file's size when written plainly, told before its samples
    // (OutputFile::Reserve); a compressed file's size is not known before.
    void Reserve(uint64_t bytes)
    {
        if (!compressed_)
            file_.Reserve(bytes);
    }
    // Every byte written, the compressed stream ended (OutputFile::Finish); then Commit puts
    // the file in place.
    Status Finish();
    Status Commit() { return file_.Commit(); }

private:
    Status Deflate(int flush);

    OutputFile file_;
    bool compressed_ = false;
    bool streamOpen_ = false;
    z_stream stream_{};
    std::vector<unsigned char> buffer_;
};
