/*
 * Runs the shared series load in one of two modes and sorts out what it leaves: a scan keeps no
 * slices, while a read for export lets compressed pixels be held in the volume. The folder and
 * file-list forms share one template per mode, whose argument type picks the RunSeriesLoad
 * overload. A failed run leaves the scan empty.
 */
#include "series/SeriesScan.h"

#include "series/SeriesLoad.h"
#include "volume/TVolume.h"

namespace {
// The scan's description of the series from the run's volume, which holds no slice.
void Describe(SeriesScan& scan, const TVolume& described)
{
    scan.geometry = GeometryOf(described);
    // The volume has no slices to count, so the depth comes from the image list: 120 images give z
    // = 120.
    scan.geometry.counts.z = static_cast<int32_t>(scan.images.size());
    scan.range = ValueRange{described.minValue, described.maxValue};
    scan.attributes = described.attributes;
}

template <class Files>
Status Scan(SeriesScan& scan, const Files& files, const LoadOptions& options, const Progress& progress,
            std::vector<std::string>* warnings)
{
    scan = SeriesScan();
    TVolume described;  // the geometry and the value range, never any slice
    LoadOptions scanned = options;
    // Overrides the caller's option, which could otherwise turn the scan into a load.
    scanned.holdCompressed = false;
    const Status run = RunSeriesLoad(described, files, scanned, progress, warnings, &scan);
    if (!run.ok()) {
        scan = SeriesScan();
        return run;
    }
    Describe(scan, described);
    return run;
}

template <class Files>
Status Read(ExportRead& read, const Files& files, const LoadOptions& options, const Progress& progress,
            std::vector<std::string>* warnings)
{
    read.scan = SeriesScan();
    read.headers.clear();
    LoadOptions holding = options;
    holding.holdCompressed = true;
    const Status run = RunSeriesLoad(read.volume, files, holding, progress, warnings, &read.scan);
    // Slices in the volume are the sign that the run held the pixels; a run that only scanned
    // leaves depth at 0.
    read.held = run.ok() && read.volume.depth > 0;
    // Must come before the reset below, which discards the files and images these headers are
    // taken from.
    if (run.ok())
        read.headers = SliceHeadersOf(read.scan.files, read.scan.images);
    if (!run.ok() || read.held)
        read.scan = SeriesScan();
    else
        Describe(read.scan, read.volume);
    return run;
}
}  // namespace

Status ScanSeries(SeriesScan& scan, const std::string& folder, const LoadOptions& options, const Progress& progress,
                  std::vector<std::string>* warnings)
{
    return Scan(scan, folder, options, progress, warnings);
}

Status ScanSeries(SeriesScan& scan, const SliceFiles& files, const LoadOptions& options, const Progress& progress,
                  std::vector<std::string>* warnings)
{
    return Scan(scan, files, options, progress, warnings);
}

Status ReadForExport(ExportRead& read, const std::string& folder, const LoadOptions& options,
                     const Progress& progress, std::vector<std::string>* warnings)
{
    return Read(read, folder, options, progress, warnings);
}

Status ReadForExport(ExportRead& read, const SliceFiles& files, const LoadOptions& options, const Progress& progress,
                     std::vector<std::string>* warnings)
{
    return Read(read, files, options, progress, warnings);
}
