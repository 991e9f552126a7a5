/*
 * Sends bytes straight to file_ or through gzip_, which writes into file_ in turn. Open settles
 * the choice from the path, so it must succeed before Write or Finish is called.
 */
#include "export/NiftiWriter.h"

Status NiftiWriter::Open(const std::string& path, int gzipLevel, int32_t gzipWorkers)
{
    compressed_ = Compresses(path);
    const Status opened = file_.Open(path);
    if (!opened.ok() || !compressed_)
        return opened;
    gzip_ = std::make_unique<GzipStream>(
        file_, gzipLevel, gzipWorkers,
        Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory to compress " + path));
    return gzip_->Start();
}

Status NiftiWriter::Write(const void* bytes, size_t count)
{
    return compressed_ ? gzip_->Write(bytes, count) : file_.Write(bytes, count);
}

Status NiftiWriter::Finish()
{
    if (compressed_) {
        // The stream ends before the file beneath it is finished.
        const Status ended = gzip_->Finish();
        if (!ended.ok())
            return ended;
    }
    return file_.Finish();
}
