#pragma once

#include <cstddef>
#include <cstdint>

// Splits one input into the files of a series: up to three files, cut at each of the
// first two occurrences of this marker. An input without it is one file.
inline constexpr char kNextFileMarker[] = "QUARNEL-NEXT";

// Runs one input through the real reading code: one file goes through the slice reader
// (open, then ReadPixels) and is opened as a path (series discovery, the layout of a
// multi-frame or mosaic file, its first series loaded); two or three go through the series
// loader and series discovery (a file holding the DICOMDIR class is named DICOMDIR), and the
// series loaded is exported as traw3D_ss and as NIfTI of rescaled values, from memory and
// streamed, which must give the same bytes. The files are written
// to a per-process folder on a memory file system, so that the code under test reads
// them as it reads any file. Aborts when a slice read or a volume loaded holds a value no
// 16-bit word gives, or reports a value range other than that of its values. Returns 0.
// The fuzzer's entry point; the replay tests call it too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
