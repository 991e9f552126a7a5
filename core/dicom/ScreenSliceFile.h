#pragma once

#include <memory>
#include <string>

class PositionedFile;
struct ZeroElementRun;

// What a first look at a slice file says, before DCMTK reads it.
enum class SliceFileVerdict {
    Readable,       // DCMTK may read it (also when it cannot be opened: DCMTK then says so)
    NotRegular,     // a FIFO, a device, a folder: reading it could block or never end
    NotDicom,       // no "DICM" at offset 128 and no plausible first element
    NestedTooDeep,  // sequences nested deeper than kMaxSequenceNesting
};

// Deeper than any real dataset nests (a handful of levels), far shallower than what overflows
// DCMTK's recursive reader (about 1.5 KB of stack a level).
constexpr int kMaxSequenceNesting = 64;

// Looks at file (opened without blocking): it must be a regular file; it must carry
// "DICM" at offset 128, or else start like a bare dataset (a tag of group 0002 to 0008 in
// either byte order, followed by a standard VR or by a 4-byte length the file can hold), which
// a zero-filled or text file does not; its sequences must nest no deeper than
// kMaxSequenceNesting (SequenceNestingDepth, a walk over element headers only). Costs a 132-byte
// read and the headers' reads; values, the pixel data among them, are skipped.
// A deflated dataset is inflated for the walk, as DCMTK's reader inflates it: its nesting
// cannot be seen otherwise, and the walk costs no more than the reading it guards.
// TDicomSlice calls it before DCMTK opens the file. When zeroRun is given, the longest run of
// top-level zero elements the walk passed over is noted there (ZeroElementRun).
SliceFileVerdict ScreenSliceFile(const std::shared_ptr<const PositionedFile>& file, ZeroElementRun* zeroRun = nullptr);
// The same for the file at path, opened for the look.
SliceFileVerdict ScreenSliceFile(const std::string& path, ZeroElementRun* zeroRun = nullptr);
