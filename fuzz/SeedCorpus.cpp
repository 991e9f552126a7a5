// Writes the synthetic seed corpus of the fuzzer into the folder given (fuzz/corpus):
// small slices of every encoding the reader meets, compressed ones made with DCMTK's
// encoders and OpenJPEG, and series of two or three files joined by kNextFileMarker.
// Usage: quarnel_fuzz_seeds FOLDER

#include "DicomSliceWriter.h"
#include "FuzzEntry.h"
#include "Phantom.h"
#include "SiemensCsaWriter.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmdata/dcrleerg.h>
#include <dcmtk/dcmdata/dcrlerp.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>
#include <dcmtk/dcmjpls/djencode.h>
#include <dcmtk/dcmjpls/djrparam.h>
#include <openjpeg.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly and leave its flags alone, so what this
    // check catches is a file that could not be opened: failbit set without eofbit. An empty file
    // passes and gives an empty string.
    if (!file.good() && !file.eof())
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

// Turns a DCMTK status into an exception, so that one failed step ends the whole run through
// main's handler; what names the step in the message.
void Check(const OFCondition& status, const std::string& what)
{
    if (status.bad())
        throw std::runtime_error(what + ": " + status.text());
}

// Values from low up in steps of step, columns * rows of them, as stored words.
std::vector<uint16_t> Ramp(int columns, int rows, int low, int step)
{
    std::vector<uint16_t> words;
    for (int i = 0; i < columns * rows; ++i)
        words.push_back(static_cast<uint16_t>(low + i * step));
    return words;
}

// The common start of nearly every seed: a square slice whose other fields keep their defaults
// until the caller changes them. Anyone who changes size, depth or frame count afterwards must
// also replace pixels, which are made here for size * size words.
DicomSliceFields Slice(int size, int pixelRepresentation, DicomEncoding encoding, double z = 0.0)
{
    DicomSliceFields fields;
    fields.columns = size;
    fields.rows = size;
    fields.pixelRepresentation = pixelRepresentation;
    fields.pixelSpacing = "0.5\\0.5";
    // Backslashes separate the values of a multi-valued DICOM element. Slices of one series differ
    // in the third, z: 2.5 gives 0\0\2.500000.
    fields.imagePosition = "0\\0\\" + std::to_string(z);
    // The signed ramp crosses zero early (-4 at index 8, 33 at index 9), so that even a 4x4 slice
    // holds values of both signs.
    fields.pixels = pixelRepresentation != 0 ? Ramp(size, size, -300, 37) : Ramp(size, size, 0, 911);
    fields.encoding = encoding;
    return fields;
}

// Where the seeds are made, removed afterwards.
class Workshop {
public:
    // The process id in the name keeps two runs at the same time from overwriting each other's
    // slice.dcm and coded.dcm.
    Workshop() : path_(fs::temp_directory_path() / ("quarnel-seeds-" + std::to_string(getpid())))
    {
        fs::create_directories(path_);
    }
    ~Workshop()
    {
        // The error_code overload reports no failure by exception: one thrown from a destructor
        // while a failed step unwinds would end the program before main could print the reason.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

    std::string Path(const std::string& name) const { return (path_ / name).string(); }

    // Each call overwrites the same slice.dcm. Transcode, WithSequence and Jpeg2000 rely on that
    // fixed name and load the file again through DCMTK, while the returned bytes are a copy that
    // later calls leave alone.
    std::string Write(const DicomSliceFields& fields) const
    {
        const std::string path = Path("slice.dcm");
        const Status written = WriteDicomSlice(path, fields);
        if (!written.ok())
            throw std::runtime_error(written.message());
        return ReadBytes(path);
    }

    // fields written uncompressed, changed by edit, then saved in syntax.
    std::string Transcode(const DicomSliceFields& fields, E_TransferSyntax syntax,
                          const DcmRepresentationParameter* parameter,
                          const std::function<void(DcmDataset&)>& edit = {}) const
    {
        Write(fields);
        DcmFileFormat file;
        Check(file.loadFile(Path("slice.dcm").c_str()), "load");
        DcmDataset& dataset = *file.getDataset();
        // The edit comes before the encoding, so the encoder sees the changed attributes: with
        // Bits Stored lowered to 12 it codes 12-bit samples, not 16-bit ones.
        if (edit)
            edit(dataset);
        // For a compressed syntax this needs the matching encoder registered beforehand, which
        // WriteSeeds does ahead of its first such call. With explicit little endian and no
        // parameter nothing is compressed, and Transcode serves just to apply edit.
        Check(dataset.chooseRepresentation(syntax, parameter), "encode");
        if (!dataset.canWriteXfer(syntax))
            throw std::runtime_error("cannot encode in " + std::string(DcmXfer(syntax).getXferName()));
        Check(file.saveFile(Path("coded.dcm").c_str(), syntax), "save");
        return ReadBytes(Path("coded.dcm"));
    }

    // fields written with one undefined-length sequence holding an item with a nested one.
    std::string WithSequence(const DicomSliceFields& fields) const
    {
        Write(fields);
        DcmFileFormat file;
        Check(file.loadFile(Path("slice.dcm").c_str()), "load");
        DcmItem* item = nullptr;
        // Item number -2 asks DCMTK to append a new item, creating the sequence if it is absent.
        // The dataset owns the item; the pointer only gives access to it.
        Check(file.getDataset()->findOrCreateSequenceItem(DCM_ReferencedImageSequence, item, -2), "sequence");
        Check(item->putAndInsertString(DCM_ReferencedSOPClassUID, "1.2.840.10008.5.1.4.1.1.2"), "item");
        Check(item->putAndInsertString(DCM_ReferencedSOPInstanceUID, "1.2.3.4"), "item");
        DcmItem* nested = nullptr;
        Check(item->findOrCreateSequenceItem(DCM_PurposeOfReferenceCodeSequence, nested, -2), "nested");
        Check(nested->putAndInsertString(DCM_CodeValue, "121311"), "nested item");
        // EET_UndefinedLength makes the sequences and their items end in delimiters instead of
        // stating their lengths, so a reader has to find the end of the inner one before that of
        // the outer.
        Check(file.saveFile(Path("coded.dcm").c_str(), EXS_LittleEndianExplicit, EET_UndefinedLength), "save");
        return ReadBytes(Path("coded.dcm"));
    }

    // A DICOMDIR of one image record per Referenced File ID (components joined by backslashes).
    std::string DicomDir(const std::vector<std::string>& referenced) const
    {
        DcmFileFormat file;
        // This UID is the text LoadAsSeries searches a file's bytes for when it decides to name
        // the file DICOMDIR; without it the seed would be written as an ordinary numbered slice.
        Check(file.getMetaInfo()->putAndInsertString(DCM_MediaStorageSOPClassUID, UID_MediaStorageDirectoryStorage),
              "class");
        for (const std::string& id : referenced) {
            DcmItem* record = nullptr;
            // Appending with -2 gives every id a record of its own, in the order given, so an id
            // listed twice yields two records.
            Check(file.getDataset()->findOrCreateSequenceItem(DCM_DirectoryRecordSequence, record, -2), "record");
            Check(record->putAndInsertString(DCM_DirectoryRecordType, "IMAGE"), "record type");
            // To be found, an id must match a name LoadAsSeries gives the files beside the
            // DICOMDIR: 1.dcm for the first of the series, 2.dcm for the second.
            Check(record->putAndInsertString(DCM_ReferencedFileID, id.c_str()), "file id");
        }
        Check(file.saveFile(Path("DICOMDIR").c_str(), EXS_LittleEndianExplicit), "save");
        return ReadBytes(Path("DICOMDIR"));
    }

    // fields with their Pixel Data replaced by one JPEG 2000 code stream made by OpenJPEG.
    std::string Jpeg2000(const DicomSliceFields& fields, bool lossless) const;

private:
    fs::path path_;
};

// OpenJPEG writes through callbacks; these keep the code stream in memory.
struct CodeStream {
    std::vector<uint8_t> bytes;
    // Where the next write goes. A skip or seek may put it past the end of bytes, which grow only
    // when something is written there.
    size_t at = 0;
};

// Grows the buffer only as far as the write reaches, so a write after a seek back overwrites what
// was there. With 100 bytes held and at = 90, 20 bytes replace the last 10 and extend the buffer
// to 110. A gap left by a skip is filled with zeros.
OPJ_SIZE_T WriteStream(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* stream = static_cast<CodeStream*>(user);
    if (stream->bytes.size() < stream->at + count)
        stream->bytes.resize(stream->at + count);
    std::memcpy(stream->bytes.data() + stream->at, buffer, count);
    stream->at += count;
    return count;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user)
{
    static_cast<CodeStream*>(user)->at += static_cast<size_t>(count);
    return count;
}

// Moves the position without touching the bytes, so the encoder can return to an earlier place and
// write over it.
OPJ_BOOL SeekStream(OPJ_OFF_T position, void* user)
{
    static_cast<CodeStream*>(user)->at = static_cast<size_t>(position);
    return OPJ_TRUE;
}

// Encodes the first columns * rows words of fields.pixels as one 16-bit grey component. columns
// and rows must be set and pixels must hold that many words; bitsStored is not looked at.
std::vector<uint8_t> EncodeJpeg2000(const DicomSliceFields& fields, bool lossless)
{
    const int columns = *fields.columns;
    const int rows = *fields.rows;
    const bool isSigned = fields.pixelRepresentation.value_or(0) != 0;
    opj_image_cmptparm_t component{};
    component.dx = 1;
    component.dy = 1;
    component.w = static_cast<OPJ_UINT32>(columns);
    component.h = static_cast<OPJ_UINT32>(rows);
    component.prec = 16;
    component.sgnd = isSigned ? 1 : 0;
    opj_image_t* image = opj_image_create(1, &component, OPJ_CLRSPC_GRAY);
    // opj_image_create leaves the image's own extent at zero, apart from the component's width and
    // height. With x0 and y0 at 0, these two make the image area columns by rows.
    image->x1 = static_cast<OPJ_UINT32>(columns);
    image->y1 = static_cast<OPJ_UINT32>(rows);
    for (int i = 0; i < columns * rows; ++i) {
        const uint16_t word = fields.pixels[static_cast<size_t>(i)];
        // OpenJPEG takes samples as 32-bit integers, so a signed word must be sign-extended first:
        // 65236 goes in as -300. An unsigned one goes in as 65236.
        image->comps[0].data[i] = isSigned ? static_cast<int16_t>(word) : word;
    }

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    // Two resolutions mean a single wavelet decomposition, enough for slices of 8 or 16 pixels a
    // side.
    parameters.numresolution = 2;
    parameters.tcp_numlayers = 1;
    // A rate of 0 keeps all the coded data; 8 asks for about an eighth of the raw size.
    // cp_disto_alloc below makes the encoder allocate its layer by this rate.
    parameters.tcp_rates[0] = lossless ? 0.0f : 8.0f;
    parameters.cp_disto_alloc = 1;
    // 0 picks the reversible 5/3 wavelet, which lossless coding needs; 1 picks the irreversible
    // 9/7 one.
    parameters.irreversible = lossless ? 0 : 1;

    CodeStream out;
    // OPJ_CODEC_J2K gives the bare code stream without the JP2 file boxes, the form DICOM puts in
    // its fragments.
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    opj_stream_set_write_function(stream, WriteStream);
    opj_stream_set_skip_function(stream, SkipStream);
    opj_stream_set_seek_function(stream, SeekStream);
    // The stream writes into the local out, which therefore has to outlive it. No free function is
    // given because OpenJPEG does not own out.
    opj_stream_set_user_data(stream, &out, nullptr);
    // The steps must run in this order, and the first to fail skips the rest. The result is kept
    // rather than thrown on at once, so that stream, codec and image are released either way.
    const bool encoded = opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
                         opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    if (!encoded)
        throw std::runtime_error("OpenJPEG cannot encode");
    // DICOM fragments have an even length, so an odd code stream gets one zero byte after its end.
    if (out.bytes.size() % 2 != 0)
        out.bytes.push_back(0);
    return out.bytes;
}

// Takes fields in an uncompressed encoding: the plain file supplies all the other elements, and
// only its Pixel Data is exchanged for the code stream made from the same fields.
std::string Workshop::Jpeg2000(const DicomSliceFields& fields, bool lossless) const
{
    Write(fields);
    DcmFileFormat file;
    Check(file.loadFile(Path("slice.dcm").c_str()), "load");
    const E_TransferSyntax syntax = lossless ? EXS_JPEG2000LosslessOnly : EXS_JPEG2000;
    std::vector<uint8_t> codeStream = EncodeJpeg2000(fields, lossless);
    // Ownership moves upwards step by step: the sequence takes its items, the pixel data takes the
    // sequence and the dataset takes the pixel data, so nothing here is deleted by hand.
    auto* sequence = new DcmPixelSequence(DcmTag(DCM_PixelData, EVR_OB));
    sequence->insert(new DcmPixelItem(DcmTag(DCM_Item, EVR_OB)));  // empty offset table
    auto* fragment = new DcmPixelItem(DcmTag(DCM_Item, EVR_OB));
    Check(fragment->putUint8Array(codeStream.data(), static_cast<unsigned long>(codeStream.size())), "fragment");
    sequence->insert(fragment);
    auto* pixelData = new DcmPixelData(DCM_PixelData);
    // Handing the fragments over as the original representation, already in syntax, lets saveFile
    // write them as they are, with no JPEG 2000 encoder in DCMTK.
    pixelData->putOriginalRepresentation(syntax, nullptr, sequence);
    // The true replaces the uncompressed Pixel Data already in the dataset; without it the insert
    // would be refused as a duplicate.
    Check(file.getDataset()->insert(pixelData, true), "pixel data");
    Check(file.saveFile(Path("coded.dcm").c_str(), syntax), "save");
    return ReadBytes(Path("coded.dcm"));
}

// Puts the marker between files, not before the first or after the last, as SplitFiles expects.
// The order counts: LoadAsSeries names files by their place, and the loader sizes every slice by
// the first. More than three files would not be split apart, since SplitFiles stops at the second
// marker.
std::string Series(const std::vector<std::string>& files)
{
    std::string joined;
    for (size_t i = 0; i < files.size(); ++i)
        joined += (i == 0 ? "" : kNextFileMarker) + files[i];
    return joined;
}

void Save(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one check covers both.
    if (!file)
        throw std::runtime_error("cannot write " + (folder / name).string());
    std::printf("%-28s %6zu bytes\n", name.c_str(), bytes.size());
}

// Every compressed syntax with its stream damaged as a disk, a transfer or a careless tool
// damages it: cut short, its end zeroed, an end marker halfway, bytes flipped inside. Some
// decoders refuse these, others only warn and fill the rest. Also a JPEG stream of 8-bit
// precision in a file that declares 16 bits, and a JPEG 2000 stream declaring 8192 x 8192.
void WriteDamagedStreamSeeds(const fs::path& out, const Workshop& shop)
{
    using E = DicomEncoding;
    // The bit depths follow what each codec can hold: baseline JPEG codes 8-bit samples and
    // extended JPEG up to 12.
    struct Syntax {
        const char* name;
        E encoding;
        int bitsAllocated;
        int bitsStored;
    };
    const Syntax syntaxes[] = {
        {"rle", E::RleLossless, 16, 16},           {"rle-8-bit", E::RleLossless, 8, 8},
        {"jpeg-lossless", E::JpegLossless, 16, 16}, {"jpeg-lossless-sv1", E::JpegLosslessSV1, 16, 16},
        {"jpeg-baseline", E::JpegBaseline, 8, 8},   {"jpeg-extended", E::JpegExtended12Bit, 16, 12},
        {"jpeg-ls", E::JpegLsLossless, 16, 16},     {"jpeg-ls-near", E::JpegLsNearLossless, 16, 12},
        {"j2k-lossless", E::Jpeg2000Lossless, 16, 16}, {"j2k-lossy", E::Jpeg2000, 16, 16},
    };
    struct Damage {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> edit;
    };
    // Each edit changes the compressed stream in place. Sizes are relative, so a 200-byte stream
    // is cut to 180 bytes or has its last 20 zeroed. The last edit touches 8 bytes from the middle
    // on, so a stream needs at least 15 bytes.
    const Damage damages[] = {
        {"cut", [](std::vector<uint8_t>& stream) { stream.resize(stream.size() * 9 / 10); }},
        {"end-zeroed",
         [](std::vector<uint8_t>& stream) {
             std::fill(stream.begin() + static_cast<std::ptrdiff_t>(stream.size() * 9 / 10), stream.end(), 0);
         }},
        {"ended-halfway",
         [](std::vector<uint8_t>& stream) {
             // FF D9 is the end marker of JPEG and JPEG-LS and also of a JPEG 2000 code stream. In
             // RLE data it is just two changed bytes.
             stream[stream.size() / 2] = 0xFF;
             stream[stream.size() / 2 + 1] = 0xD9;
         }},
        {"flipped",
         [](std::vector<uint8_t>& stream) {
             // Exclusive-or with a nonzero mask alters each of the eight bytes whatever it held,
             // which writing a fixed value would not ensure.
             for (size_t i = stream.size() / 2; i < stream.size() / 2 + 8; ++i)
                 stream[i] ^= 0x5A;
         }},
    };
    // Ten syntaxes times four damages give 40 seeds, with names such as damaged-rle-cut.
    for (const Syntax& syntax : syntaxes) {
        DicomSliceFields fields = Slice(16, 0, syntax.encoding);
        fields.bitsAllocated = syntax.bitsAllocated;
        fields.bitsStored = syntax.bitsStored;
        // 256 values fill 8 bits exactly in steps of 1 (0 to 255). In steps of 13 they end at
        // 3315, which still fits the syntaxes that store 12 bits.
        fields.pixels = Ramp(16, 16, 0, syntax.bitsStored == 8 ? 1 : 13);
        for (const Damage& damage : damages) {
            fields.editStream = damage.edit;
            Save(out, std::string("damaged-") + syntax.name + "-" + damage.name, shop.Write(fields));
        }
    }

    DicomSliceFields eightBit = Slice(16, 0, E::JpegLossless);
    eightBit.bitsAllocated = 8;
    eightBit.bitsStored = 8;
    eightBit.pixels = Ramp(16, 16, 0, 1);
    std::vector<uint8_t> eightBitStream;
    // This edit changes nothing; it copies the encoded stream out. The write below is made for
    // that copy alone and must come before declaredSixteen is written, whose own edit puts the
    // copy in place of its stream.
    eightBit.editStream = [&eightBitStream](std::vector<uint8_t>& stream) { eightBitStream = stream; };
    shop.Write(eightBit);
    DicomSliceFields declaredSixteen = Slice(16, 0, E::JpegLossless);
    declaredSixteen.bitsStored = 8;
    declaredSixteen.editStream = [&eightBitStream](std::vector<uint8_t>& stream) { stream = eightBitStream; };
    Save(out, "jpeg-lossless-8-bit-stream-in-16-bits", shop.Write(declaredSixteen));

    DicomSliceFields huge = Slice(16, 0, E::Jpeg2000Lossless);
    huge.editStream = [](std::vector<uint8_t>& stream) {
        const uint8_t size[8] = {0, 0, 0x20, 0, 0, 0, 0x20, 0};  // Xsiz, Ysiz: 8192
        // A code stream opens with the SOC marker, the SIZ marker, the segment's length and its
        // capabilities, two bytes each. Xsiz therefore starts at byte 8 and Ysiz at byte 12, both
        // 32-bit big endian: 00 00 20 00 is 8192.
        std::copy(size, size + 8, stream.begin() + 8);
    };
    shop.Write(huge);
    DcmFileFormat declared;
    const std::string slice = shop.Path("slice.dcm");
    Check(declared.loadFile(slice.c_str()), "load");
    // The file was written with 16 rows and columns. Raising them as well makes the header agree
    // with the size the stream now states.
    Check(declared.getDataset()->putAndInsertUint16(DCM_Rows, 8192), "rows");
    Check(declared.getDataset()->putAndInsertUint16(DCM_Columns, 8192), "columns");
    Check(declared.saveFile(slice.c_str()), "save");
    Save(out, "j2k-declaring-8192x8192", ReadBytes(slice));
}

// Makes every seed in one shared Workshop. The encoders must be registered before the first
// compressed Transcode, and some slices and encoded files (bytes, frames, rleSigned) are kept for
// reuse further down, so blocks cannot be moved freely.
void WriteSeeds(const fs::path& out)
{
    const Workshop shop;
    using E = DicomEncoding;

    Save(out, "explicit-signed-8x8", shop.Write(Slice(8, 1, E::ExplicitLittle)));
    Save(out, "explicit-unsigned-16x16", shop.Write(Slice(16, 0, E::ExplicitLittle)));
    Save(out, "implicit-unsigned-8x8", shop.Write(Slice(8, 0, E::ImplicitLittle)));
    Save(out, "big-endian-signed-4x4", shop.Write(Slice(4, 1, E::ExplicitBig)));
    Save(out, "no-meta-header-signed-4x4", shop.Write(Slice(4, 1, E::NoMetaHeader)));
    Save(out, "sequence-signed-4x4", shop.WithSequence(Slice(4, 1, E::ExplicitLittle)));

    DicomSliceFields bytes = Slice(4, 0, E::ExplicitLittle);
    bytes.bitsAllocated = 8;
    // The ramp ends at 15 * 15 = 225, within the 8 bits allocated.
    bytes.pixels = Ramp(4, 4, 0, 15);
    Save(out, "8-bit-4x4", shop.Write(bytes));

    DicomSliceFields frames = Slice(4, 1, E::ExplicitLittle);
    frames.numberOfFrames = 2;
    // Frames lie one after another, so two 4x4 frames are a 4x8 ramp: -8 to 7 in the first, 8 to
    // 23 in the second.
    frames.pixels = Ramp(4, 8, -8, 1);
    Save(out, "two-frames-4x4", shop.Write(frames));

    DicomSliceFields shortData = Slice(8, 1, E::ExplicitLittle);
    // Ten words remain of the 64 that 8 rows of 8 columns call for.
    shortData.pixels.resize(10);
    Save(out, "short-pixel-data-8x8", shop.Write(shortData));

    DicomSliceFields noPixels = Slice(4, 1, E::ImplicitLittle);
    noPixels.writePixelData = false;
    noPixels.pixelSpacing.reset();
    noPixels.imagePosition.reset();
    Save(out, "no-pixel-data-4x4", shop.Write(noPixels));

    DicomSliceFields rescaled = Slice(4, 1, E::ExplicitLittle);
    // The first two are Rescale Intercept and Rescale Slope: a stored -300 stands for -300 * 1 -
    // 1024 = -1324. The third is Pixel Spacing, different along rows and columns.
    rescaled.extra = {{0x0028, 0x1052, "-1024"}, {0x0028, 0x1053, "1"}, {0x0028, 0x0030, "0.7\\0.9"}};
    Save(out, "rescaled-signed-4x4", shop.Write(rescaled));

    DicomSliceFields baseline = Slice(4, 0, E::JpegBaseline);
    baseline.bitsAllocated = 8;
    baseline.pixels = Ramp(4, 4, 0, 15);
    baseline.fragmentsPerFrame = 3;
    Save(out, "jpeg-baseline-fragments-4x4", shop.Write(baseline));

    // DCMTK keeps its codecs in a process-wide registry, and chooseRepresentation fails for a
    // compressed syntax that has no encoder there.
    DcmRLEEncoderRegistration::registerCodecs();
    DJEncoderRegistration::registerCodecs();
    DJLSEncoderRegistration::registerCodecs();
    const DcmRLERepresentationParameter rle;
    const DJ_RPLossless jpegLossless;
    const DJ_RPLossy jpegLossy(90);
    const DJLSRepresentationParameter jpegLsLossless(0, OFTrue);
    // Near-lossless with a deviation of 2: a decoded value may differ from the stored one by up to
    // 2.
    const DJLSRepresentationParameter jpegLsNear(2, OFFalse);
    // High Bit is the index of the top stored bit, so it has to follow Bits Stored: 12 bits end at
    // bit 11.
    const auto twelveBits = [](DcmDataset& dataset) {
        dataset.putAndInsertUint16(DCM_BitsStored, 12);
        dataset.putAndInsertUint16(DCM_HighBit, 11);
    };
    DicomSliceFields twelve = Slice(8, 0, E::ExplicitLittle);
    // Ends at 63 * 63 = 3969, below the 4095 that 12 bits can hold.
    twelve.pixels = Ramp(8, 8, 0, 63);

    const std::string rleSigned = shop.Transcode(Slice(8, 1, E::ExplicitLittle), EXS_RLELossless, &rle);
    Save(out, "rle-signed-8x8", rleSigned);
    Save(out, "rle-unsigned-16x16", shop.Transcode(Slice(16, 0, E::ExplicitLittle), EXS_RLELossless, &rle));
    Save(out, "rle-8-bit-4x4", shop.Transcode(bytes, EXS_RLELossless, &rle));
    Save(out, "jpeg-lossless-signed-8x8", shop.Transcode(Slice(8, 1, E::ExplicitLittle), EXS_JPEGProcess14SV1, &jpegLossless));
    Save(out, "jpeg-extended-12-bit-8x8", shop.Transcode(twelve, EXS_JPEGProcess2_4, &jpegLossy, twelveBits));
    Save(out, "jpeg-ls-lossless-signed-8x8", shop.Transcode(Slice(8, 1, E::ExplicitLittle), EXS_JPEGLSLossless, &jpegLsLossless));
    Save(out, "jpeg-ls-near-unsigned-8x8", shop.Transcode(Slice(8, 0, E::ExplicitLittle), EXS_JPEGLSLossy, &jpegLsNear));
    Save(out, "j2k-lossless-signed-8x8", shop.Jpeg2000(Slice(8, 1, E::ExplicitLittle), true));
    Save(out, "j2k-lossy-unsigned-8x8", shop.Jpeg2000(Slice(8, 0, E::ExplicitLittle), false));

    WriteDamagedStreamSeeds(out, shop);

    // Different z values give the slices distinct positions along the normal.
    Save(out, "series-two-explicit-4x4",
         Series({shop.Write(Slice(4, 1, E::ExplicitLittle, 0.0)), shop.Write(Slice(4, 1, E::ExplicitLittle, 2.5))}));
    Save(out, "series-three-encodings-4x4",
         Series({shop.Write(Slice(4, 0, E::ExplicitLittle, 0.0)), shop.Write(Slice(4, 0, E::ImplicitLittle, 1.0)),
                 shop.Write(Slice(4, 0, E::NoMetaHeader, 2.0))}));
    // The first file sets the size for the series at 4x4, and the second then arrives with four
    // times as many values.
    Save(out, "series-sizes-differ",
         Series({shop.Write(Slice(4, 1, E::ExplicitLittle, 0.0)), shop.Write(Slice(8, 1, E::ExplicitLittle, 1.0))}));
    Save(out, "series-frames-refused",
         Series({shop.Write(Slice(4, 1, E::ExplicitLittle, 0.0)), shop.Write(frames)}));
    Save(out, "series-rle-and-plain-8x8",
         Series({rleSigned, shop.Write(Slice(8, 1, E::ExplicitBig, 1.0))}));

    // Lies inside the workshop's folder and goes with it, so its files have to be read before shop
    // is destroyed.
    const std::string phantom = shop.Path("phantom");
    const Status written = WritePhantomSeries(phantom, 2, 16);
    if (!written.ok())
        throw std::runtime_error(written.message());
    // Files that hold several images: classic frames along the normal, an enhanced file of two
    // stacks at the same positions, a Siemens mosaic of three tiles with its CSA header.
    DicomSliceFields classic = Slice(4, 1, E::ExplicitLittle);
    classic.numberOfFrames = 3;
    classic.pixels = Ramp(4, 12, -20, 3);
    // Image Orientation (Patient) with rows along x and columns along y makes z the normal.
    // Spacing Between Slices of 2 then puts the three frames at z = 0, 2 and 4.
    classic.extra = {{0x0020, 0x0037, "1\\0\\0\\0\\1\\0"}, {0x0018, 0x0088, "2"}};
    Save(out, "classic-frames-4x4", shop.Write(classic));

    DicomSliceFields enhanced = Slice(4, 1, E::ExplicitLittle);
    enhanced.numberOfFrames = 4;
    enhanced.pixels = Ramp(4, 16, -30, 5);
    Save(out, "enhanced-two-stacks-4x4",
         shop.Transcode(enhanced, EXS_LittleEndianExplicit, nullptr, [](DcmDataset& dataset) {
             DcmItem* shared = nullptr;
             DcmItem* item = nullptr;
             Check(dataset.findOrCreateSequenceItem(DCM_SharedFunctionalGroupsSequence, shared, -2), "shared");
             Check(shared->findOrCreateSequenceItem(DCM_PlaneOrientationSequence, item, -2), "orientation");
             Check(item->putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0"), "orientation");
             Check(shared->findOrCreateSequenceItem(DCM_PixelMeasuresSequence, item, -2), "measures");
             Check(item->putAndInsertString(DCM_PixelSpacing, "0.8\\0.8"), "spacing");
             for (int frame = 0; frame < 4; ++frame) {
                 DcmItem* groups = nullptr;
                 Check(dataset.findOrCreateSequenceItem(DCM_PerFrameFunctionalGroupsSequence, groups, -2), "frame");
                 Check(groups->findOrCreateSequenceItem(DCM_PlanePositionSequence, item, -2), "position");
                 // Integer division pairs the frames: 0 and 1 lie at z = 0, 2 and 3 at z = 3. The
                 // stack ids below alternate 1, 2, 1, 2, so each stack gets one frame at each
                 // position.
                 const std::string z = "0\\0\\" + std::to_string(3 * (frame / 2));
                 Check(item->putAndInsertString(DCM_ImagePositionPatient, z.c_str()), "position");
                 Check(groups->findOrCreateSequenceItem(DCM_FrameContentSequence, item, -2), "content");
                 Check(item->putAndInsertString(DCM_StackID, frame % 2 == 0 ? "1" : "2"), "stack");
             }
         }));

    // Three tiles need a 2x2 grid, so the 8x8 picture holds 4x4 tiles with one place to spare.
    DicomSliceFields mosaic = Slice(8, 1, E::ExplicitLittle);
    mosaic.pixels = Ramp(8, 8, -100, 3);
    mosaic.extra = {{0x0020, 0x0037, "1\\0\\0\\0\\1\\0"}, {0x0018, 0x0088, "2"},
                    {0x0008, 0x0008, "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC"}};
    const std::vector<uint8_t> csa = WriteSiemensCsaHeader(
        {{"NumberOfImagesInMosaic", "US", 1, {"3"}}, {"SliceNormalVector", "FD", 3, {"0", "0", "1"}}});
    Save(out, "mosaic-3-tiles-8x8",
         shop.Transcode(mosaic, EXS_LittleEndianExplicit, nullptr, [&csa](DcmDataset& dataset) {
             // The private creator at (0029,0010) reserves the elements (0029,1000) to
             // (0029,10FF). Without it nothing would tell whose data the element at (0029,1010)
             // is.
             Check(dataset.putAndInsertString(DcmTag(0x0029, 0x0010, EVR_LO), "SIEMENS CSA HEADER"), "creator");
             Check(dataset.putAndInsertUint8Array(DcmTag(0x0029, 0x1010, EVR_OB), csa.data(),
                                                  static_cast<unsigned long>(csa.size())),
                   "CSA");
         }));

    Save(out, "series-phantom-16x16",
         Series({ReadBytes(phantom + "/IM_0001.dcm"), ReadBytes(phantom + "/IM_0002.dcm")}));

    // What discovery sorts out and the NIfTI export of rescaled values writes: a DICOMDIR
    // naming a file twice, two echoes at one position, a series with a rescale, an enhanced
    // file whose frames carry their own rescale and orientation.
    Save(out, "series-dicomdir-naming-twice",
         Series({shop.Write(Slice(4, 1, E::ExplicitLittle, 0.0)), shop.Write(Slice(4, 1, E::ExplicitLittle, 1.5)),
                 shop.DicomDir({"1.dcm", ".\\2.dcm", "1.dcm"})}));
    DicomSliceFields echo = Slice(4, 0, E::ExplicitLittle);
    echo.extra = {{0x0020, 0x000E, "1.2.3.4"}, {0x0020, 0x0037, "1\\0\\0\\0\\1\\0"}, {0x0018, 0x0086, "1"}};
    const std::string firstEcho = shop.Write(echo);
    // Relies on Echo Number, (0018,0086), being the last entry of extra. Position and series UID
    // stay equal, so the echo number is what tells the two files apart.
    echo.extra.back().value = "2";
    Save(out, "series-two-echoes-4x4", Series({firstEcho, shop.Write(echo)}));
    DicomSliceFields ct = Slice(4, 1, E::ExplicitLittle, 0.0);
    // Rows run along y and columns along -z, so the normal lies along x. That is why the second
    // slice is moved by 1.25 in x, not in z.
    ct.extra = {{0x0028, 0x1052, "-1024"}, {0x0028, 0x1053, "2.5"}, {0x0020, 0x0037, "0\\1\\0\\0\\0\\-1"}};
    const std::string ctFirst = shop.Write(ct);
    ct.imagePosition = "1.25\\0\\0";
    Save(out, "series-rescaled-sagittal-4x4", Series({ctFirst, shop.Write(ct)}));
    DicomSliceFields perFrame = Slice(4, 1, E::ExplicitLittle);
    perFrame.numberOfFrames = 3;
    perFrame.pixels = Ramp(4, 12, -40, 7);
    Save(out, "enhanced-rescaled-frames-4x4",
         shop.Transcode(perFrame, EXS_LittleEndianExplicit, nullptr, [](DcmDataset& dataset) {
             DcmItem* shared = nullptr;
             DcmItem* item = nullptr;
             Check(dataset.findOrCreateSequenceItem(DCM_SharedFunctionalGroupsSequence, shared, -2), "shared");
             Check(shared->findOrCreateSequenceItem(DCM_PixelMeasuresSequence, item, -2), "measures");
             Check(item->putAndInsertString(DCM_PixelSpacing, "0.6\\0.6"), "spacing");
             Check(item->putAndInsertString(DCM_SliceThickness, "1.2"), "thickness");
             for (int frame = 0; frame < 3; ++frame) {
                 DcmItem* groups = nullptr;
                 Check(dataset.findOrCreateSequenceItem(DCM_PerFrameFunctionalGroupsSequence, groups, -2), "frame");
                 Check(groups->findOrCreateSequenceItem(DCM_PlanePositionSequence, item, -2), "position");
                 const std::string z = "0\\0\\" + std::to_string(1.2 * frame);
                 Check(item->putAndInsertString(DCM_ImagePositionPatient, z.c_str()), "position");
                 Check(groups->findOrCreateSequenceItem(DCM_PlaneOrientationSequence, item, -2), "orientation");
                 Check(item->putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0"), "orientation");
                 // The slope is the same in all frames but the intercept is the frame's number, so
                 // a stored 10 means 5, 6 or 7 in frames 0, 1 and 2. One rescale for the whole
                 // file would get two of them wrong.
                 Check(groups->findOrCreateSequenceItem(DCM_PixelValueTransformationSequence, item, -2), "rescale");
                 Check(item->putAndInsertString(DCM_RescaleSlope, "0.5"), "slope");
                 Check(item->putAndInsertString(DCM_RescaleIntercept, std::to_string(frame).c_str()), "intercept");
             }
         }));
}
}  // namespace

// Exits with 2 for a wrong command line, 1 when a seed could not be made or written, and 0
// otherwise. Seeds saved before a failure stay in the folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarnel_fuzz_seeds FOLDER\n");
        return 2;
    }
    // Catching here also makes sure the stack unwinds, so that the Workshop removes its temporary
    // folder after a failed step too.
    try {
        fs::create_directories(argv[1]);
        WriteSeeds(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quarnel_fuzz_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
