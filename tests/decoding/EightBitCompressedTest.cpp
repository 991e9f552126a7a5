/*
 * Writes small grey slices with 8 bits allocated in compressed transfer syntaxes and checks the
 * floats that reading them gives. Lossless slices are held against an uncompressed twin, the
 * baseline JPEG slice against a direct decode of its own stream, and an RLE stream taken from a
 * 16-bit slice has to be refused. The editStream hook works in both directions: one slice's hook
 * copies the encoded bytes out, another's replaces them, so the capturing write has to come first.
 */
#include "tests/decoding/CompressedFixture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <dcmtk/dcmjpeg/djcparam.h>
#include <dcmtk/dcmjpeg/djdijg8.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// 8-bit grey slices compressed: a lossless one gives its uncompressed twin's values, a
// baseline JPEG one what IJG's 8-bit decoder gives.
namespace {
using EightBitCompressedTest = CompressedFixture;

// Both sides are odd: 13 x 7 gives 91 one-byte samples, while a DICOM value has an even length, so
// the uncompressed twin ends in a pad byte that is no sample.
constexpr int kColumns = 13;
constexpr int kRows = 7;
constexpr size_t kCount = kColumns * kRows;

DicomSliceFields EightBitSlice(int bitsStored, bool isSigned, const std::vector<uint16_t>& samples,
                               DicomEncoding encoding)
{
    DicomSliceFields fields = GreySlice(kColumns, kRows, bitsStored, isSigned, samples, encoding);
    // Has to be set here: GreySlice is told only the stored bits, and without this line the slice
    // would not be an 8-bit file.
    fields.bitsAllocated = 8;
    return fields;
}
}  // namespace

TEST_F(EightBitCompressedTest, LosslessSyntaxesGiveTheUncompressedSamples)
{
    struct Samples {
        int bitsStored;
        bool isSigned;
    };
    // With 7 signed bits the sign is bit 6 and not the byte's top bit, so a reader that merely
    // casts the byte to a signed type can get negative samples wrong.
    const Samples samples[] = {{8, false}, {8, true}, {7, true}, {6, false}};
    TempFolder folder;
    // Raised before each use, so every pairing of syntax and sample format gets its own samples,
    // from seed 101 on, and a file left from the previous round cannot pass for the new one.
    int seed = 100;
    for (const NamedEncoding& encoding : kLosslessEncodings) {
        for (const Samples& sample : samples) {
            SCOPED_TRACE(testing::Message() << encoding.name << ", " << sample.bitsStored << " bits "
                                            << (sample.isSigned ? "signed" : "unsigned"));
            // Sign-extended to 16 bits; the writer stores each sample's low byte.
            const std::vector<uint16_t> words = SpreadWords(kCount, sample.bitsStored, sample.isSigned, ++seed);
            ExpectDecodedAsTwin(folder.path(), EightBitSlice(sample.bitsStored, sample.isSigned, words, encoding.encoding),
                                EightBitSlice(sample.bitsStored, sample.isSigned, words, DicomEncoding::ExplicitLittle),
                                words, sample.isSigned);
        }
    }
}

TEST_F(EightBitCompressedTest, BaselineJpegGivesWhatIjgGives)
{
    TempFolder folder;
    const std::vector<uint16_t> original = SpreadWords(kCount, 8, false, 31);
    std::vector<uint8_t> stream;
    DicomSliceFields fields = EightBitSlice(8, false, original, DicomEncoding::JpegBaseline);
    fields.editStream = [&stream](std::vector<uint8_t>& written) { stream = written; };
    {
        // The capture ends with this block, before ReadSlice runs, so the encoder's messages stay
        // out of the console text compared below.
        StderrCapture quiet;  // DCMTK's lossy encoder logs how it takes the image
        WriteSlice(folder.path(), "lossy.dcm", fields);
    }
    const SliceRead read = ReadSlice(folder.file("lossy.dcm"), kCount);
    EXPECT_TRUE(read.read);
    EXPECT_EQ(read.console, "LossyImageCompression is not integer value");

    const DJCodecParameter parameter(ECC_lossyYCbCr, EDC_photometricInterpretation, EUC_default, EPC_default);
    DJDecompressIJG8Bit decoder(parameter, OFFalse);
    std::vector<uint8_t> bytes(kCount);
    // The decoder has to be initialised before decode, and a failure ends the test here, before
    // the reference bytes are used.
    ASSERT_TRUE(decoder.init().good());
    ASSERT_TRUE(decoder.decode(stream.data(), static_cast<Uint32>(stream.size()), bytes.data(), kCount, OFFalse).good());
    const std::vector<float> reference(bytes.begin(), bytes.end());
    EXPECT_EQ(read.values, reference);
    EXPECT_NE(read.values, AsFloats(original, false));  // lossy indeed
}

TEST_F(EightBitCompressedTest, AnRleStreamOfSixteenBitSamplesIsRefusedInAnEightBitFile)
{
    // Two segments (high and low bytes) where one is expected: the decoder would write twice
    // the bytes of the file's frame.
    TempFolder folder;
    std::vector<uint8_t> wordStream;
    DicomSliceFields words = GreySlice(kColumns, kRows, 16, false, SpreadWords(kCount, 16, false, 41),
                                       DicomEncoding::RleLossless);
    words.editStream = [&wordStream](std::vector<uint8_t>& stream) { wordStream = stream; };
    WriteSlice(folder.path(), "words.dcm", words);
    DicomSliceFields bytes = EightBitSlice(8, false, SpreadWords(kCount, 8, false, 42), DicomEncoding::RleLossless);
    bytes.editStream = [&wordStream](std::vector<uint8_t>& stream) { stream = wordStream; };
    WriteSlice(folder.path(), "bytes.dcm", bytes);

    const SliceRead read = ReadSlice(folder.file("bytes.dcm"), kCount);
    const std::string prefix = "cannot decode the pixel data (RLE Lossless): ";
    EXPECT_FALSE(read.read);
    // Only the start of the line is compared, so the reason given after the syntax name may change
    // without breaking this test.
    EXPECT_EQ(WithoutToolkitLog(read.console).substr(0, prefix.size()), prefix);
    EXPECT_EQ(read.values, std::vector<float>(kCount, 42.0f));
}
