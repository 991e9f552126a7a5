#include "tests/support/SeriesFixture.h"

#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

void WriteSlice(const std::string& folder, const std::string& name, const DicomSliceFields& fields)
{
    const Status written = WriteDicomSlice(folder + "/" + name, fields);
    ASSERT_TRUE(written.ok()) << written.message();
}

void WriteSeries(const std::string& folder, int columns, int rows, const std::vector<std::vector<int16_t>>& values,
                 const std::string& pixelSpacing, double pitchZ, DicomEncoding encoding)
{
    for (size_t k = 0; k < values.size(); ++k) {
        DicomSliceFields fields;
        fields.columns = columns;
        fields.rows = rows;
        fields.pixelSpacing = pixelSpacing;
        char position[64];
        std::snprintf(position, sizeof position, "0\\0\\%.6f", static_cast<double>(k) * pitchZ);
        fields.imagePosition = position;
        fields.pixels.assign(values[k].begin(), values[k].end());
        fields.encoding = encoding;
        WriteSlice(folder, std::to_string(k + 1) + ".dcm", fields);
    }
}

void DeclareSize(const std::string& path, int columns, int rows)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.c_str()).good());
    ASSERT_TRUE(file.loadAllDataIntoMemory().good());
    ASSERT_TRUE(file.getDataset()->putAndInsertUint16(DCM_Columns, static_cast<Uint16>(columns)).good());
    ASSERT_TRUE(file.getDataset()->putAndInsertUint16(DCM_Rows, static_cast<Uint16>(rows)).good());
    ASSERT_TRUE(file.saveFile(path.c_str(), EXS_Unknown).good());
}

void WriteOversizedSeries(const std::string& folder)
{
    DicomSliceFields header;
    header.columns = 1;
    header.rows = 1;
    header.encoding = DicomEncoding::JpegLosslessSV1;
    // SOI, then a lossless frame header (SOF3): 16 bits, 65535 lines of 65535 samples, one component.
    header.editStream = [](std::vector<uint8_t>& stream) {
        stream = {0xFF, 0xD8, 0xFF, 0xC3, 0x00, 0x0B, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x11, 0x00, 0x00};
    };
    WriteSlice(folder, "1.dcm", header);
    DeclareSize(folder + "/1.dcm", 65535, 65535);
    DicomSliceFields huge;
    huge.columns = 65535;
    huge.rows = 65535;
    huge.pixels = {1};
    WriteSlice(folder, "2.dcm", huge);
}

namespace {
size_t MappedBytes()
{
    // The first number of statm: the pages mapped.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The soft limit only: a process may raise it again up to the hard one, which lowered would
// take the privilege to raise (not every root has it, in a container).
void LimitAddressSpaceTo(size_t bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = std::min(static_cast<rlim_t>(bytes), limit.rlim_max);
    setrlimit(RLIMIT_AS, &limit);
}
}  // namespace

void LimitAddressSpaceGrowth(size_t extraBytes)
{
    // What the allocator holds free already it would hand out without mapping more: its
    // blocks of a mebibyte and more are taken first (for good: the child ends soon), so that
    // every larger allocation from here on counts against the limit.
    LimitAddressSpaceTo(MappedBytes());
    static void* volatile taken = nullptr;  // the blocks must not be optimised away
    do {
        taken = std::malloc(size_t{1} << 20);
    } while (taken != nullptr);
    LimitAddressSpaceTo(MappedBytes() + extraBytes);
}

void LimitAddressSpace()
{
    const rlim_t fourGiB = rlim_t{4} << 30;
    const rlimit limit = {fourGiB, fourGiB};
    setrlimit(RLIMIT_AS, &limit);
}

std::vector<std::vector<int16_t>> ScatteredSlices(int columns, int rows, int depth)
{
    std::vector<std::vector<int16_t>> slices(depth);
    for (int k = 0; k < depth; ++k) {
        for (int i = 0; i < columns * rows; ++i)
            slices[k].push_back(static_cast<int16_t>((k * 7919 + i * 104729) % 65536 - 32768));
        slices[k][0] = k % 2 == 0 ? -32768 : 32767;
    }
    return slices;
}


void WriteLargeRleSeries(const std::string& folder, int side, int depth)
{
    for (int k = 0; k < depth; ++k) {
        DicomSliceFields fields;
        fields.columns = side;
        fields.rows = side;
        fields.pixels.resize(size_t(side) * side);
        for (int y = 0; y < side; ++y)
            std::fill_n(fields.pixels.begin() + size_t(y) * side, side, static_cast<uint16_t>(y * 7 + k - 1000));
        fields.pixelSpacing = "0.5\\0.5";
        fields.imagePosition = "0\\0\\" + std::to_string(k * 1.5);
        fields.encoding = DicomEncoding::RleLossless;
        char name[16];
        std::snprintf(name, sizeof name, "%03d.dcm", k);
        WriteSlice(folder, name, fields);
    }
}
