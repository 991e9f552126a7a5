#pragma once

#include "output/OutputFile.h"
#include "report/Status.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes a single-file NIfTI-1 strictly in file order: its header (NiftiHeaderBytes), then the
// samples as Traw3DWriter takes them (PutSample, little endian, x fastest). A path ending in
// ".gz" is written gzip-compressed (".nii.gz", zlib's default level), any other plainly. The
// file is an OutputFile: it takes the target's place only at Commit, and failures are
// reported as OutputFile reports them.
class NiftiWriter {
public:
    NiftiWriter() = default;
    ~NiftiWriter();
    NiftiWriter(const NiftiWriter&) = delete;
    NiftiWriter& operator=(const NiftiWriter&) = delete;

    // Whether a file at path is written compressed: its name ends in ".gz".
    static bool Compresses(const std::string& path)
    {
        return path.size() >= 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
    }

    Status Open(const std::string& path);
    Status Write(const void* bytes, size_t count);
    // count samples, 2 * count bytes as PutSample stores them.
    Status WriteSamples(const unsigned char* samples, size_t count) { return Write(samples, 2 * count); }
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
