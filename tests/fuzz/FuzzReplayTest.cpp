#include "FuzzEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// Every file in fuzz/corpus and fuzz/crashes, in path order; hidden names are left out.
std::vector<fs::path> ReplayedInputs()
{
    std::vector<fs::path> inputs;
    for (const char* folder : {"corpus", "crashes"}) {
        const fs::path path = fs::path(QUARNEL_FUZZ_DIR) / folder;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// "corpus/rle-signed-8x8" becomes corpus_rle_signed_8x8: test names take letters, digits and _.
std::string InputName(const testing::TestParamInfo<fs::path>& info)
{
    std::string name = info.param.parent_path().filename().string() + "_" + info.param.filename().string();
    std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}
}  // namespace

class FuzzReplayTest : public testing::TestWithParam<fs::path> {};

// The sanitizer build makes this a memory and undefined-behaviour check; the entry itself
// aborts when a slice's values or range are impossible.
TEST_P(FuzzReplayTest, GoesThroughTheReaderWithoutFault)
{
    std::ifstream file(GetParam(), std::ios::binary);
    ASSERT_TRUE(file.is_open()) << GetParam();
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplayTest, testing::ValuesIn(ReplayedInputs()), InputName);
