/*
 * Compresses one grey frame to a JPEG 2000 codestream in memory. The samples are widened into an
 * OpenJPEG image, an encoder is set up for it, and the encoder's output stream is bound to three
 * callbacks that write, skip and seek in the caller's vector. The callbacks share one
 * MemoryWriter, whose position may lie inside bytes already written. The release structs let
 * unique_ptr free the OpenJPEG objects on every return path.
 */
#include "Jpeg2000Encoder.h"

#include <openjpeg.h>

#include <cstring>
#include <memory>

namespace {
// A growing buffer behind OpenJPEG's output stream; the encoder seeks back to patch lengths.
struct MemoryWriter {
    // Borrowed from the caller of EncodeJpeg2000.
    std::vector<uint8_t>* bytes;
    size_t position;
};

OPJ_SIZE_T Write(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* writer = static_cast<MemoryWriter*>(user);
    // Grows only when the write runs past the end. A write after a seek back replaces bytes in
    // place and leaves the later ones alone.
    if (writer->bytes->size() < writer->position + count)
        writer->bytes->resize(writer->position + count);
    std::memcpy(writer->bytes->data() + writer->position, buffer, count);
    writer->position += count;
    return count;
}

OPJ_OFF_T Skip(OPJ_OFF_T count, void* user)
{
    auto* writer = static_cast<MemoryWriter*>(user);
    // A step back past the first byte is refused before position, which is unsigned, could wrap
    // round.
    if (count < 0 && static_cast<size_t>(-count) > writer->position)
        return -1;
    writer->position += count;
    // The bytes skipped over must exist, as zeros, so that the codestream has no gap if nothing is
    // written there later.
    if (writer->bytes->size() < writer->position)
        writer->bytes->resize(writer->position);
    return count;
}

OPJ_BOOL Seek(OPJ_OFF_T position, void* user)
{
    auto* writer = static_cast<MemoryWriter*>(user);
    if (position < 0)
        return OPJ_FALSE;
    writer->position = static_cast<size_t>(position);
    if (writer->bytes->size() < writer->position)
        writer->bytes->resize(writer->position);
    return OPJ_TRUE;
}

struct CodecRelease {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamRelease {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageRelease {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// As many wavelet levels as the smaller side allows, at most OpenJPEG's default of six.
int Resolutions(int columns, int rows)
{
    // Counts the full-size image too, so 1 means no wavelet split. A smaller side of 8 gives 4 (8,
    // 4, 2 each add one); one of 512 stops at 6.
    int resolutions = 1;
    for (int side = columns < rows ? columns : rows; side >= 2 && resolutions < 6; side /= 2)
        ++resolutions;
    return resolutions;
}
}  // namespace

Status EncodeJpeg2000(const uint16_t* words, int columns, int rows, int bitsStored, bool isSigned, bool lossless,
                      std::vector<uint8_t>& codestream)
{
    opj_image_cmptparm_t component = {};
    component.dx = 1;
    component.dy = 1;
    component.w = static_cast<OPJ_UINT32>(columns);
    component.h = static_cast<OPJ_UINT32>(rows);
    component.prec = static_cast<OPJ_UINT32>(bitsStored);
    component.sgnd = isSigned ? 1 : 0;
    std::unique_ptr<opj_image_t, ImageRelease> image(opj_image_create(1, &component, OPJ_CLRSPC_GRAY));
    if (!image)
        return Status::Failure("OpenJPEG cannot make an image");
    image->x1 = static_cast<OPJ_UINT32>(columns);
    image->y1 = static_cast<OPJ_UINT32>(rows);
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    // The cast decides the sign when a word widens to OpenJPEG's 32-bit sample: 0xFFFF becomes -1
    // when signed and 65535 when not.
    for (size_t i = 0; i < count; ++i)
        image->comps[0].data[i] = isSigned ? static_cast<int16_t>(words[i]) : words[i];

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.numresolution = Resolutions(columns, rows);
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    parameters.irreversible = lossless ? 0 : 1;
    // A rate is a compression ratio for the layer; 0 sets no limit, which lossless needs so that
    // no data is dropped.
    parameters.tcp_rates[0] = lossless ? 0.0f : 10.0f;

    std::unique_ptr<opj_codec_t, CodecRelease> codec(opj_create_compress(OPJ_CODEC_J2K));
    if (!codec || !opj_setup_encoder(codec.get(), &parameters, image.get()))
        return Status::Failure("OpenJPEG cannot set up its encoder");
    codestream.clear();
    // Declared before the stream, so it outlives the stream that points to it.
    MemoryWriter writer = {&codestream, 0};
    std::unique_ptr<opj_stream_t, StreamRelease> output(opj_stream_create(64 * 1024, OPJ_FALSE));
    if (!output)
        return Status::Failure("OpenJPEG cannot make a stream");
    opj_stream_set_user_data(output.get(), &writer, nullptr);
    opj_stream_set_write_function(output.get(), Write);
    opj_stream_set_skip_function(output.get(), Skip);
    opj_stream_set_seek_function(output.get(), Seek);
    if (!opj_start_compress(codec.get(), image.get(), output.get()) || !opj_encode(codec.get(), output.get()) ||
        !opj_end_compress(codec.get(), output.get()))
        return Status::Failure("OpenJPEG cannot encode the frame");
    return Status::Ok();
}
