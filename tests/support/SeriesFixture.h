#pragma once

#include "DicomSliceWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes fields to folder/name and fails the current test if that does not work.
void WriteSlice(const std::string& folder, const std::string& name, const DicomSliceFields& fields);

// A series of signed 16-bit slices named 1.dcm, 2.dcm, ...: slice k holds values[k]
// (columns * rows words each) at z = k * pitchZ, with the given spacing ("row\\column").
void WriteSeries(const std::string& folder, int columns, int rows, const std::vector<std::vector<int16_t>>& values,
                 const std::string& pixelSpacing = "0.5\\0.5", double pitchZ = 1.0,
                 DicomEncoding encoding = DicomEncoding::ExplicitLittle);

// depth slices of columns x rows values spread over the whole signed 16-bit range, both
// ends included (every slice's first value is -32768 or 32767).
std::vector<std::vector<int16_t>> ScatteredSlices(int columns, int rows, int depth);

// depth slices of side x side signed values in RLE files named 000.dcm, 001.dcm, ...: a series
// far larger as floats than its files. Each slice is constant along its rows, so that its file
// stays small.
void WriteLargeRleSeries(const std::string& folder, int side, int depth);

// Rewrites the Rows and Columns of the file at path, its pixel data left as it is: a file
// whose attributes say another size than its pixel data holds.
void DeclareSize(const std::string& path, int columns, int rows);

// Two slices of 65535 x 65535 values (16 GiB each as floats): the first holds a JPEG Lossless
// frame header of that size (the stream ends there), so its pixel data passes the size check
// before memory; the second holds a single word. A series whose memory cannot be had under
// LimitAddressSpace.
void WriteOversizedSeries(const std::string& folder);

// Limits this process's address space to 4 GiB; for a child process that must run out of
// memory (not under AddressSanitizer, which reserves far more).
void LimitAddressSpace();

// Limits this process's address space to what it maps now plus extraBytes, so that any
// allocation of a mebibyte or more beyond that fails; for a child process (not under a
// sanitizer, which reserves far more) that must run out of memory at a chosen point. The
// allocator's free memory is taken for good on the way.
void LimitAddressSpaceGrowth(size_t extraBytes);
