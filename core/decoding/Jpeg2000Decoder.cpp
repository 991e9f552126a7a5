/*
 * Turns one compressed frame held in memory into 16-bit words by driving OpenJPEG through
 * callbacks. DecodeJpeg2000 picks the codec from the first bytes, attaches a MemoryReader whose
 * position the read, skip and seek callbacks share, reads the header, compares it with the
 * expected size and only then decodes. The error callback collects the library's first message in
 * a string from which the later failures are built. Codec, stream and image sit in unique_ptrs, so
 * an early return releases whatever exists by then.
 */
#include "decoding/Jpeg2000Decoder.h"

#include "report/StringPrintf.h"

#include <openjpeg.h>

#include <cstring>
#include <memory>
#include <string>

namespace {
// The codestream read in place, without copying it into OpenJPEG's own buffer first.
struct MemoryReader {
    // Borrowed: the vector behind it must outlive the OpenJPEG stream.
    const uint8_t* data;
    size_t size;
    // The next byte to hand out. The callbacks keep it between 0 and size, so size - position
    // cannot wrap.
    size_t position;
};

// A short count is normal near the end: with 100 bytes left and 65536 asked for, it gives 100, and
// the next call reports the end.
OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T bytes, void* user)
{
    auto* reader = static_cast<MemoryReader*>(user);
    const size_t left = reader->size - reader->position;
    if (left == 0)
        return static_cast<OPJ_SIZE_T>(-1);  // OpenJPEG's end of stream
    const size_t count = bytes < left ? bytes : left;
    std::memcpy(buffer, reader->data + reader->position, count);
    reader->position += count;
    return count;
}

// Moves by at most what the stream holds either way and says how far it moved.
OPJ_OFF_T Skip(OPJ_OFF_T bytes, void* user)
{
    auto* reader = static_cast<MemoryReader*>(user);
    if (bytes < 0) {
        // Clamped at the start: 50 back from position 20 stops at 0 and returns -20.
        const size_t back = static_cast<size_t>(-bytes) < reader->position ? static_cast<size_t>(-bytes) : reader->position;
        reader->position -= back;
        return -static_cast<OPJ_OFF_T>(back);
    }
    const size_t left = reader->size - reader->position;
    const size_t ahead = static_cast<size_t>(bytes) < left ? static_cast<size_t>(bytes) : left;
    reader->position += ahead;
    return static_cast<OPJ_OFF_T>(ahead);
}

OPJ_BOOL Seek(OPJ_OFF_T position, void* user)
{
    auto* reader = static_cast<MemoryReader*>(user);
    // A position equal to size is accepted; the next Read then reports the end of the stream.
    if (position < 0 || static_cast<size_t>(position) > reader->size)
        return OPJ_FALSE;
    reader->position = static_cast<size_t>(position);
    return OPJ_TRUE;
}

// Keeps OpenJPEG's first error for the console line; warnings and progress say nothing.
void KeepFirstError(const char* message, void* user)
{
    auto* firstError = static_cast<std::string*>(user);
    // A string that is already filled is left alone, so follow-up errors do not replace the first
    // one.
    if (firstError->empty()) {
        *firstError = message;
        // OpenJPEG ends its messages with a newline, which would break the line the message is put
        // into.
        while (!firstError->empty() && (firstError->back() == '\n' || firstError->back() == ' '))
            firstError->pop_back();
    }
}

void Ignore(const char*, void*) {}

// A JP2 file starts with its signature box; a bare codestream with the SOC marker.
bool IsJp2File(const std::vector<uint8_t>& stream)
{
    static const uint8_t kSignature[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    return stream.size() >= sizeof kSignature && std::memcmp(stream.data(), kSignature, sizeof kSignature) == 0;
}

// The deleters let unique_ptr release OpenJPEG's handles; it calls them for non-null pointers
// only.
struct CodecRelease {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamRelease {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageRelease {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// What in the header does not fit a grey slice of columns x rows, or an empty string.
std::string Mismatch(const opj_image_t& image, int32_t columns, int32_t rows)
{
    // Comes first because comps[0] below exists only when there is a component.
    if (image.numcomps != 1)
        return StringPrintf("the stream holds %u components, 1 expected", image.numcomps);
    const opj_image_comp_t& component = image.comps[0];
    // Widened before subtracting, as the corners are unsigned: x0 = 10 and x1 = 522 give 512, and
    // swapped corners give a negative width instead of a huge one.
    const int64_t width = int64_t{image.x1} - image.x0;
    const int64_t height = int64_t{image.y1} - image.y0;
    // With dx and dy of 1 the component has one sample per grid point, so the image area equals
    // the sample count.
    if (width != columns || height != rows || component.dx != 1 || component.dy != 1)
        return StringPrintf("the stream holds %lld x %lld samples, %d x %d expected", static_cast<long long>(width),
                            static_cast<long long>(height), columns, rows);
    // Deeper samples would lose their high bits in the cast to 16 bits.
    if (component.prec < 1 || component.prec > 16)
        return StringPrintf("the stream holds %u-bit samples, at most 16 expected", component.prec);
    return {};
}
}  // namespace

Status DecodeJpeg2000(const std::vector<uint8_t>& stream, int32_t columns, int32_t rows, uint16_t* words)
{
    std::unique_ptr<opj_codec_t, CodecRelease> codec(opj_create_decompress(IsJp2File(stream) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec)
        return Status::Failure("OpenJPEG cannot make a decoder");
    std::string firstError;
    opj_set_error_handler(codec.get(), KeepFirstError, &firstError);
    opj_set_warning_handler(codec.get(), Ignore, nullptr);
    opj_set_info_handler(codec.get(), Ignore, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters) || !opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE))
        return Status::Failure("OpenJPEG cannot set up its decoder");

    MemoryReader reader = {stream.data(), stream.size(), 0};
    std::unique_ptr<opj_stream_t, StreamRelease> input(opj_stream_create(64 * 1024, OPJ_TRUE));
    if (!input)
        return Status::Failure("OpenJPEG cannot make a stream");
    // The null argument means OpenJPEG has nothing to free: reader lives on this stack frame.
    opj_stream_set_user_data(input.get(), &reader, nullptr);
    // The callbacks cannot tell OpenJPEG the total size, and it needs that to know how many bytes
    // remain.
    opj_stream_set_user_data_length(input.get(), stream.size());
    opj_stream_set_read_function(input.get(), Read);
    opj_stream_set_skip_function(input.get(), Skip);
    opj_stream_set_seek_function(input.get(), Seek);

    // OpenJPEG says "Not enough memory ..." where it cannot allocate.
    auto failure = [&firstError](const char* fallback) {
        // An allocation failure is told from a damaged stream by the message text alone.
        if (firstError.find("memory") != std::string::npos)
            return Status::Failure(StatusCode::OutOfMemory, firstError);
        return Status::Failure(firstError.empty() ? std::string(fallback) : firstError);
    };
    opj_image_t* header = nullptr;
    if (!opj_read_header(input.get(), codec.get(), &header))
        return failure("the stream's header cannot be read");
    // Owned at once, so that the size check below can return without leaking the image.
    std::unique_ptr<opj_image_t, ImageRelease> image(header);
    // Done between header and decoding, so that a stream of another size is refused before the
    // costly part.
    const std::string mismatch = Mismatch(*image, columns, rows);
    if (!mismatch.empty())
        return Status::Failure(mismatch);
    // Both calls must succeed before words is touched.
    if (!opj_decode(codec.get(), input.get(), image.get()) || !opj_end_decompress(codec.get(), input.get()))
        return failure("the stream cannot be decoded");

    const opj_image_comp_t& component = image->comps[0];
    // The loop below reads columns * rows entries of data, so the decoded size is compared again,
    // not just the header's.
    if (component.data == nullptr || component.w != static_cast<OPJ_UINT32>(columns) ||
        component.h != static_cast<OPJ_UINT32>(rows))
        return Status::Failure("the stream decodes to a different size");
    // Multiplied in 64 bits: 65535 x 65535 is 4294836225, beyond a 32-bit int.
    const int64_t count = int64_t{columns} * rows;
    // A sample of -2 is stored as 65534; 40000 stays 40000.
    for (int64_t i = 0; i < count; ++i)
        words[i] = static_cast<uint16_t>(component.data[i]);  // modulo 2^16: two's complement
    return Status::Ok();
}
