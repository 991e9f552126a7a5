#include "loading/TDicomSlice.h"
#include "tests/decoding/CompressedFixture.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {
using CompressedSliceTest = CompressedFixture;

constexpr int kColumns = 13;
constexpr int kRows = 7;
constexpr size_t kCount = kColumns * kRows;
}  // namespace

TEST_F(CompressedSliceTest, LosslessSyntaxesGiveTheUncompressedWordsInEveryFragmentLayout)
{
    struct Samples {
        int bitsStored;
        bool isSigned;
    };
    const Samples samples[] = {{16, true}, {16, false}, {12, true}, {12, false}};
    struct Layout {
        const char* name;
        int fragmentsPerFrame;
        bool offsetTable;
    };
    const Layout layouts[] = {
        {"one fragment", 1, true},
        {"three fragments", 3, true},
        {"three fragments, empty offset table", 3, false},
    };
    TempFolder folder;
    int seed = 0;
    for (const NamedEncoding& encoding : kLosslessEncodings) {
        for (const Samples& sample : samples) {
            for (const Layout& layout : layouts) {
                SCOPED_TRACE(testing::Message() << encoding.name << ", " << sample.bitsStored << " bits "
                                                << (sample.isSigned ? "signed" : "unsigned") << ", " << layout.name);
                const std::vector<uint16_t> words = SpreadWords(kCount, sample.bitsStored, sample.isSigned, ++seed);
                DicomSliceFields compressed =
                    GreySlice(kColumns, kRows, sample.bitsStored, sample.isSigned, words, encoding.encoding);
                compressed.fragmentsPerFrame = layout.fragmentsPerFrame;
                compressed.offsetTable = layout.offsetTable;
                WriteSlice(folder.path(), "compressed.dcm", compressed);
                WriteSlice(folder.path(), "twin.dcm",
                           GreySlice(kColumns, kRows, sample.bitsStored, sample.isSigned, words,
                                     DicomEncoding::ExplicitLittle));

                const SliceRead decoded = ReadSlice(folder.file("compressed.dcm"), kCount);
                const SliceRead twin = ReadSlice(folder.file("twin.dcm"), kCount);
                EXPECT_TRUE(decoded.read);
                EXPECT_EQ(decoded.console, "");
                EXPECT_EQ(decoded.values, twin.values);
                EXPECT_EQ(twin.values, AsFloats(words, sample.isSigned));
            }
        }
    }
}
