#pragma once

#include "output/GzipStream.h"
#include "output/OutputFile.h"
#include "report/Status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Writes a single-file NIfTI-1 strictly in file order: its header (NiftiHeaderBytes), then the
// samples as Traw3DWriter takes them (PutSample, little endian, x fastest). A path ending in
// ".gz" is written gzip-compressed (".nii.gz": a GzipStream at gzipLevel on gzipWorkers threads,
// 0: every core), any other plainly. The file is an OutputFile: it takes the target's place
// only at Commit, and failures are reported as OutputFile reports them.
class NiftiWriter {
public:
    NiftiWriter() = default;
    NiftiWriter(const NiftiWriter&) = delete;
    NiftiWriter& operator=(const NiftiWriter&) = delete;

    // Whether a file at path is written compressed: its name ends in ".gz".
    static bool Compresses(const std::string& path)
    {
        return path.size() >= 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
    }

    Status Open(const std::string& path, int gzipLevel = kGzipLevelDefault, int32_t gzipWorkers = 0);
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
    OutputFile file_;
    bool compressed_ = false;
    std::unique_ptr<GzipStream> gzip_;
};
