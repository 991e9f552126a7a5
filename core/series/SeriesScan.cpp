#include "series/SeriesScan.h"

#include "series/SeriesLoad.h"
#include "volume/TVolume.h"

namespace {
template <class Files>
Status Scan(SeriesScan& scan, const Files& files, const LoadOptions& options, const Progress& progress,
            std::vector<std::string>* warnings)
{
    scan = SeriesScan();
    TVolume described;  // the geometry and the value range, never any slice
    const Status scanned = RunSeriesLoad(described, files, options, progress, warnings, &scan);
    if (!scanned.ok()) {
        scan = SeriesScan();
        return scanned;
    }
    scan.geometry = GeometryOf(described);
    scan.geometry.counts.z = static_cast<int32_t>(scan.images.size());
    scan.range = ValueRange{described.minValue, described.maxValue};
    scan.attributes = described.attributes;
    return scanned;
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
