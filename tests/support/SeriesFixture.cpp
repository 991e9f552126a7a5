#include "tests/support/SeriesFixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>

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

void WriteOversizedSeries(const std::string& folder)
{
    for (int k = 1; k <= 2; ++k) {
        DicomSliceFields huge;
        huge.columns = 65535;
        huge.rows = 65535;
        huge.pixels = {1};
        WriteSlice(folder, std::to_string(k) + ".dcm", huge);
    }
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

