#pragma once

#include "report/Progress.h"
#include "report/Status.h"
#include "series/LoadOptions.h"
#include "series/SeriesImages.h"
#include "series/SliceHeaders.h"
#include "series/SliceFiles.h"
#include "dicom/SliceFingerprint.h"
#include "volume/SeriesAttributes.h"
#include "volume/TVolume.h"
#include "volume/StoredWords.h"
#include "volume/ValueRange.h"
#include "volume/VolumeGeometry.h"

#include <string>
#include <vector>

// What reading one file of a scanned series gave: whether its values could be read (a slice
// that could not holds zeros, as in a loaded volume), their range, and what identifies the
// bytes read, to tell whether the file has changed when it is read again.
struct ScannedSlice {
    bool read = false;
    ValueRange range;
    SliceFingerprint fingerprint;
    StoredWords words;  // where the file keeps the words read, to read them again without a parse
};

// A series read through once as LoadSeries reads it, without keeping its values: what a
// conversion that reads the slices again, a few at a time, needs to give the loaded volume's
// values and lines.
struct SeriesScan {
    VolumeGeometry geometry;           // the counts (z: the slices) and pitches a load gives
    ValueRange range;                  // the loaded volume's minValue and maxValue
    SeriesAttributes attributes;       // the loaded volume's attributes
    SliceFiles files;                  // the series' files, each with its header
    std::vector<ImageRef> images;      // slice k's image, in the load's order
    std::vector<ScannedSlice> slices;  // what slice k's file gave

    std::string PathOf(int32_t slice) const
    {
        return files.folder + "/" + files.names[static_cast<size_t>(images[static_cast<size_t>(slice)].file)];
    }
};

// A series read for an export that reads its files again while it runs (scan), unless they
// keep their pixels compressed: those are decoded once, into volume (held).
struct ExportRead {
    bool held = false;
    SeriesScan scan;  // when not held
    TVolume volume;   // when held: the loaded series
    std::vector<SliceHeader> headers;  // slice k's header, held or not (SliceHeadersOf)
};

// Reads folder as LoadSeries does, with the same console lines, warnings and outcomes, but
// each file into a buffer of the worker that reads it, so memory stays a few slices whatever
// the series' size (no slice table, and no OutOfMemory but for those buffers). On Ok scan
// describes the series; otherwise it is left empty.
Status ScanSeries(SeriesScan& scan, const std::string& folder, const LoadOptions& options,
                  const Progress& progress = {}, std::vector<std::string>* warnings = nullptr);
// The same over the files of a series found by discovery.
Status ScanSeries(SeriesScan& scan, const SliceFiles& files, const LoadOptions& options,
                  const Progress& progress = {}, std::vector<std::string>* warnings = nullptr);

// Scans folder or files, or loads them when the first file's header says its pixels are
// compressed (both give the same lines and values): one read of the headers decides.
Status ReadForExport(ExportRead& read, const std::string& folder, const LoadOptions& options,
                     const Progress& progress = {}, std::vector<std::string>* warnings = nullptr);
Status ReadForExport(ExportRead& read, const SliceFiles& files, const LoadOptions& options,
                     const Progress& progress = {}, std::vector<std::string>* warnings = nullptr);
