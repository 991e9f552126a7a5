#pragma once

#include "export/ExportPlacement.h"
#include "export/SampleType.h"
#include "volume/AxisTriple.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What a NIfTI-1 header of an export says: samples of a type (DT_INT16, DT_UINT16, DT_INT8,
// DT_UINT8, DT_FLOAT32), x fastest, on counts voxels
// of pitches millimetres; the scaling readers apply to them (real = slope * sample + intercept);
// a description in UTF-8 (at most 79 bytes are kept, cut before a character that runs past them).
struct NiftiFacts {
    SampleType samples = SampleType::Int16;
    AxisCounts counts;
    AxisValues pitches;
    std::optional<ExportPlacement> placement;
    double slope = 1.0;
    double intercept = 0.0;
    std::string description;
    int32_t volumes = 1;         // above 1: a 4-D file of that many volumes
    double volumeSeconds = 0.0;  // between volumes (pixdim[4], time units seconds)
};

// The header of a single-file NIfTI-1 (".nii"), made by the NIfTI reference library: 348
// bytes and the 4 bytes that say no extension follows, so the samples start at byte 352, in
// the host's byte order (as the samples, which are little endian). With a placement the
// sform and the qform (both code 1, scanner) map voxel indices to RAS millimetres as NIfTI
// requires: the placement's LPS origin and steps with x and y negated. Units mm. Nothing when
// the library cannot have its memory.
// Its counts are 16-bit: at most kNiftiMaxCount on each axis.
constexpr size_t kNiftiHeaderBytes = 352;
constexpr int32_t kNiftiMaxCount = 32767;
std::optional<std::array<unsigned char, kNiftiHeaderBytes>> NiftiHeaderBytes(const NiftiFacts& facts);
