#include "export/NiftiWriter.h"

namespace {
const size_t kBufferBytes = 1 << 16;
// zlib's gzip wrapper: 15 window bits, plus 16.
const int kGzipWindowBits = 15 + 16;
}  // namespace

NiftiWriter::~NiftiWriter()
{
    if (streamOpen_)
        deflateEnd(&stream_);
}

Status NiftiWriter::Open(const std::string& path)
{
    compressed_ = Compresses(path);
    if (compressed_) {
        if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return Status::Failure(StatusCode::OutOfMemory, "cannot export: not enough memory to compress " + path);
        streamOpen_ = true;
        buffer_.resize(kBufferBytes);
    }
    return file_.Open(path);
}

// Feeds what stream_ holds to the compressor and writes what comes out.
Status NiftiWriter::Deflate(int flush)
{
    int result = Z_OK;
    do {
        stream_.next_out = buffer_.data();
        stream_.avail_out = static_cast<uInt>(buffer_.size());
        result = deflate(&stream_, flush);
        if (result == Z_STREAM_ERROR)
            return Status::Failure(StatusCode::Failed, "cannot export: the compression failed");
        const Status written = file_.Write(buffer_.data(), buffer_.size() - stream_.avail_out);
        if (!written.ok())
            return written;
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    return Status::Ok();
}

Status NiftiWriter::Write(const void* bytes, size_t count)
{
    if (!compressed_)
        return file_.Write(bytes, count);
    // zlib takes at most 4 GiB at a time.
    const unsigned char* next = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        const size_t part = count < (size_t{1} << 30) ? count : (size_t{1} << 30);
        stream_.next_in = const_cast<unsigned char*>(next);
        stream_.avail_in = static_cast<uInt>(part);
        const Status deflated = Deflate(Z_NO_FLUSH);
        if (!deflated.ok())
            return deflated;
        next += part;
        count -= part;
    }
    return Status::Ok();
}

Status NiftiWriter::Finish()
{
    if (compressed_) {
        stream_.next_in = nullptr;
        stream_.avail_in = 0;
        const Status deflated = Deflate(Z_FINISH);
        if (!deflated.ok())
            return deflated;
    }
    return file_.Finish();
}
