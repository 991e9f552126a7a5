#pragma once

#include "export/SliceSource.h"
#include "series/SeriesImages.h"
#include "series/SeriesScan.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A scanned series as an export's source: each slice is read from its file again when the
// export first acquires it, into one of a few buffers, and gives exactly the values a loaded
// volume would hold (zeros for a file the scan could not read). Where every file the scan
// read keeps its words as they are, all signed or all unsigned, the slices are those words,
// read in place; otherwise floats. Memory stays the slices in use
// at once (the few output slices in flight need two each, mostly shared) plus the reading of
// one file per thread, whatever the series' size.
//
// The files' console text is not printed again: the scan printed it. A file that no longer
// holds what the scan read (another size or modification time, unreadable, values of another
// checksum) fails the source, as does memory that cannot be had (out of memory).
class ScannedSliceSource : public SliceSource {
public:
    // scan must outlive the source.
    explicit ScannedSliceSource(const SeriesScan& scan);

    VolumeGeometry geometry() const override;
    SeriesAttributes attributes() const override { return scan_.attributes; }
    SliceValueType valueType() const override { return valueType_; }
    const float* Acquire(int32_t k) override;
    const uint16_t* AcquireWords(int32_t k) override;
    bool WritesSlicesOnAcquire() const override { return true; }
    // The scan measured each slice's range (a slice it could not read holds zeros), and a
    // slice read again gives the values the scan read or fails.
    bool KnownWithin16BitRange(int32_t k) const override;
    void Release(int32_t k) override;
    Status failure() const override;

    // How many slices' buffers the source has taken so far (its memory, in slices).
    int32_t buffersTaken() const;

private:
    struct Buffer {
        int32_t slice = -1;  // the slice it holds or is being read into; -1 none
        int32_t users = 0;   // acquisitions not yet released
        bool filled = false;
        uint64_t lastUse = 0;
        std::unique_ptr<float[]> values;    // of a source of floats
        std::unique_ptr<uint16_t[]> words;  // of a source of words
    };

    size_t ValuesPerSlice() const;
    Buffer* AcquireBuffer(int32_t k);
    Buffer* Find(int32_t slice);
    Buffer* Spare();
    Status Read(int32_t slice, Buffer& buffer);
    Status ReadValues(int32_t slice, float* values);
    bool WithReader(const std::function<bool(SeriesImageReader&)>& read);
    Status ReadWords(int32_t slice, uint16_t* words) const;

    const SeriesScan& scan_;
    const SliceValueType valueType_;
    mutable std::mutex mutex_;
    std::condition_variable filled_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::vector<std::unique_ptr<SeriesImageReader>> spareReaders_;  // readers no thread is using
    uint64_t uses_ = 0;
    Status failure_;
};
