#pragma once

#include <cstdint>
#include <memory>

class DcmFileFormat;
class OFCondition;
class PositionedFile;

// A run of top-level elements of eight zero bytes each, tag (0000,0000) and length 0, in a
// file whose dataset is not deflated: the shape of a file padded with zeros after its pixel
// data. start is the first one's offset in the file.
struct ZeroElementRun {
    uint64_t start = 0;
    uint64_t elements = 0;
};

// Runs shorter than this are read as any other elements.
constexpr uint64_t kLongZeroElementRun = 1024;

// Reads source into file as DcmFileFormat::loadFile does, but lets the toolkit read only the
// first kZeroElementsRead elements of run and skips the rest: the toolkit takes each zero
// element some microseconds (and one or two warnings) for nothing, so that a few megabytes of
// padding took seconds. The skipped elements' warnings are still told, through the thread's
// CollapsedToolkitLog (RepeatToolkitLogElement), as reading them would have told them; when
// that cannot be done (no such scope, or the elements read so far did not all log alike)
// the run is read whole. The dataset is the one loadFile gives: every skipped element is a
// second (0000,0000), which the toolkit drops.
OFCondition LoadSkippingZeroRun(DcmFileFormat& file, std::shared_ptr<const PositionedFile> source,
                                const ZeroElementRun& run);

constexpr uint64_t kZeroElementsRead = 4;
