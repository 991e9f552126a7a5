#pragma once

#include <cstddef>
#include <cstdint>

// Splits one input into the files of a series: up to three files, cut at each of the
// first two occurrences of this marker. An input without it is one file.
inline constexpr char kNextFileMarker[] = "QUARNEL-NEXT";

// Runs one input through the real reading code: one file goes through the slice reader
// (open, then ReadPixels), two or three through the series loader. The files are written
// to a per-process folder on a memory file system, so that the code under test reads
// them as it reads any file. Aborts when a read slice holds a value no 16-bit word can
// give or a value range that does not match its values. Always returns 0.
// The fuzzer's entry point; the replay tests call it too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
