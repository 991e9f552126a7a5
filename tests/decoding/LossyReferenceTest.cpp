/*
 * Writes slices in lossy syntaxes, reads them back through the project's reader and expects
 * exactly the values that a reference decoder gives. WriteAndRead does the round trip and keeps
 * the original samples, the encoded stream and the result; the reference functions then decode
 * that stream, or for JPEG-LS the file itself. A reference that fails returns an empty vector,
 * which cannot equal a full slice, so its failure fails the test. LargestError guards against a
 * comparison that passes only because nothing was lost.
 */
#include "dicom/TDicomSlice.h"
#include "tests/decoding/CompressedFixture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmjpeg/djcparam.h>
#include <dcmtk/dcmjpeg/djdijg12.h>
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <fstream>

// A lossy file gives what the reference decoder gives for the same stream, decoded here
// straight from the stream the writer put into the file: OpenJPEG for JPEG 2000, IJG (as
// DCMTK wraps it) for JPEG, DCMTK's whole-file decompression for JPEG-LS.
namespace {
using LossyReferenceTest = CompressedFixture;

// 17 rows are two 8 x 8 blocks and one row over, so JPEG has to pad its last row of blocks and the
// decoder has to drop the padding.
constexpr int kColumns = 24;
constexpr int kRows = 17;
constexpr size_t kCount = kColumns * kRows;

struct Lossy {
    std::vector<uint16_t> original;
    std::vector<uint8_t> stream;  // the first frame's stream as written
    SliceRead read;
    int32_t pixelRepresentation = 0;  // as the file has it (an encoder may change it)
};

Lossy WriteAndRead(const TempFolder& folder, DicomEncoding encoding, int bitsStored, bool isSigned)
{
    Lossy lossy;
    // The seed differs for each format: 16 bits give 33 signed and 32 unsigned, 12 bits give 25
    // and 24.
    lossy.original = SpreadWords(kCount, bitsStored, isSigned, bitsStored * 2 + isSigned);
    DicomSliceFields fields = GreySlice(kColumns, kRows, bitsStored, isSigned, lossy.original, encoding);
    fields.editStream = [&lossy](std::vector<uint8_t>& stream) { lossy.stream = stream; };
    {
        StderrCapture quiet;  // DCMTK's lossy encoders log how they take the image
        WriteSlice(folder.path(), "lossy.dcm", fields);
    }
    // Read between the two captures, so that read.console holds what reading says and nothing from
    // the encoder or from opening the file again below.
    lossy.read = ReadSlice(folder.file("lossy.dcm"), kCount);
    StderrCapture quiet;  // the file is marked lossy, which opening it says
    lossy.pixelRepresentation = TDicomSlice(folder.file("lossy.dcm")).pixelRepresentation;
    return lossy;
}

std::vector<float> OpenJpegReference(const TempFolder& folder, const std::vector<uint8_t>& stream)
{
    const std::string path = folder.file("frame.j2k");
    // The temporary stream object is destroyed at the end of this statement, which flushes and
    // closes the file before OpenJPEG opens it by path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()), stream.size());
    // OPJ_CODEC_J2K reads a bare codestream; a JP2 file with boxes would need the other codec.
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_stream_t* input = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
    opj_image_t* image = nullptr;
    std::vector<float> values;
    // Each call needs the one before it to have succeeded, and the && chain stops at the first
    // failure, leaving values empty.
    if (opj_setup_decoder(codec, &parameters) && opj_read_header(input, codec, &image) &&
        opj_decode(codec, input, image) && opj_end_decompress(codec, input)) {
        // A grey image has one component. OpenJPEG hands out its samples as signed 32-bit
        // integers, so no reinterpretation by sign is needed, unlike in the two other references.
        for (size_t i = 0; i < image->comps[0].w * image->comps[0].h; ++i)
            values.push_back(static_cast<float>(image->comps[0].data[i]));
    }
    opj_image_destroy(image);
    opj_stream_destroy(input);
    opj_destroy_codec(codec);
    return values;
}

// Takes the stream by value because decode wants a pointer to non-const bytes. The 12-bit decoder
// writes 16-bit words while its buffer size is given in bytes, hence kCount * 2, that is 816 for
// 408 samples.
std::vector<float> IjgReference(std::vector<uint8_t> stream, bool isSigned)
{
    const DJCodecParameter parameter(ECC_lossyYCbCr, EDC_photometricInterpretation, EUC_default, EPC_default);
    DJDecompressIJG12Bit decoder(parameter, OFFalse);
    std::vector<uint16_t> words(kCount);
    if (decoder.init().bad() || decoder
                                    .decode(stream.data(), static_cast<Uint32>(stream.size()),
                                            reinterpret_cast<Uint8*>(words.data()), kCount * 2, isSigned)
                                    .bad())
        return {};
    return AsFloats(words, isSigned);
}

std::vector<float> DcmtkReference(const std::string& path, bool isSigned)
{
    StderrCapture quiet;  // DCMTK's whole-file path logs what it does with the image
    DcmFileFormat file;
    const Uint16* words = nullptr;
    unsigned long count = 0;
    // The steps depend on each other: the file is loaded, its pixel data is converted to an
    // uncompressed syntax, and only then can it be fetched as 16-bit words.
    if (file.loadFile(path.c_str()).bad() ||
        file.getDataset()->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad() ||
        file.getDataset()->findAndGetUint16Array(DCM_PixelData, words, &count).bad() || count != kCount)
        return {};
    // words points into memory that the dataset owns, so the samples are copied before file goes
    // out of scope.
    return AsFloats(std::vector<uint16_t>(words, words + count), isSigned);
}

// How far the decoded values stray from the original samples at most.
float LargestError(const std::vector<float>& decoded, const std::vector<uint16_t>& original, bool isSigned)
{
    const std::vector<float> exact = AsFloats(original, isSigned);
    float largest = 0.0f;
    // Stops at the shorter of the two, so an empty decode gives an error of 0 and fails the tests
    // that ask for more than 0.
    for (size_t i = 0; i < exact.size() && i < decoded.size(); ++i)
        largest = std::max(largest, std::abs(decoded[i] - exact[i]));
    return largest;
}
}  // namespace

TEST_F(LossyReferenceTest, Jpeg2000GivesWhatOpenJpegGives)
{
    for (const bool isSigned : {true, false}) {
        SCOPED_TRACE(isSigned ? "signed" : "unsigned");
        TempFolder folder;
        const Lossy lossy = WriteAndRead(folder, DicomEncoding::Jpeg2000, 16, isSigned);
        EXPECT_TRUE(lossy.read.read);
        EXPECT_EQ(lossy.read.console, "");
        EXPECT_EQ(lossy.read.values, OpenJpegReference(folder, lossy.stream));
        EXPECT_GT(LargestError(lossy.read.values, lossy.original, isSigned), 0.0f);
    }
}

TEST_F(LossyReferenceTest, JpegExtendedGivesWhatIjgGives)
{
    for (const bool isSigned : {true, false}) {
        SCOPED_TRACE(isSigned ? "signed" : "unsigned");
        TempFolder folder;
        const Lossy lossy = WriteAndRead(folder, DicomEncoding::JpegExtended12Bit, 12, isSigned);
        EXPECT_TRUE(lossy.read.read);
        EXPECT_EQ(lossy.read.console, "LossyImageCompression is not integer value");
        // Uses the sign the written file declares and not isSigned, because the encoder may have
        // changed it; the reference has to read the words as the reader does.
        EXPECT_EQ(lossy.read.values, IjgReference(lossy.stream, lossy.pixelRepresentation != 0));
        EXPECT_GT(LargestError(lossy.read.values, lossy.original, isSigned), 0.0f);
    }
}

TEST_F(LossyReferenceTest, NearLosslessJpegLsGivesWhatDcmtkGivesWithinItsBound)
{
    for (const int bitsStored : {16, 12}) {
        SCOPED_TRACE(bitsStored);
        TempFolder folder;
        const Lossy lossy = WriteAndRead(folder, DicomEncoding::JpegLsNearLossless, bitsStored, false);
        EXPECT_TRUE(lossy.read.read);
        EXPECT_EQ(lossy.read.console, "LossyImageCompression is not integer value");
        EXPECT_EQ(lossy.read.values, DcmtkReference(folder.file("lossy.dcm"), false));
        // Asks for exactly 2, not at most 2. An original of 100 may come back as anything from 98
        // to 102, and at least one of the 408 samples has to reach that limit, so both a looser
        // and a tighter encoding fail.
        EXPECT_EQ(LargestError(lossy.read.values, lossy.original, false), 2.0f);
    }
}
