/*
 * Provides what a listing needs: FindSeries checks the path and fills a catalog, and SeriesFields
 * turns one of its series into keyed values in a fixed order.
 */
#include "discovery/SeriesFields.h"

#include "discovery/DiscoverSeries.h"

#include <sys/stat.h>

namespace {
SeriesField Number(const char* key, int64_t value)
{
    return {key, true, value, ""};
}

SeriesField Text(const char* key, const std::string& value)
{
    return {key, false, 0, value};
}
}  // namespace

std::vector<SeriesField> SeriesFields(const DiscoveredSeries& series)
{
    // Slices are those of one volume: a run of 200 volumes of 36 images gives 36 and 200, not
    // 7200.
    return {Number("index", series.index),
            Text("uid", series.uid),
            Text("number", series.number),
            Text("description", series.description),
            Text("modality", series.modality),
            Text("image_type", series.imageType),
            Text("orientation", series.orientation),
            Text("patient", series.patientName),
            Text("study_date", series.studyDate),
            Number("width", series.columns),
            Number("height", series.rows),
            Number("slices", series.sliceCount()),
            Number("volumes", series.volumeCount()),
            Text("path", series.folder)};
}

Status FindSeries(const std::string& path, SeriesCatalog& catalog)
{
    struct stat status {};
    // An empty catalog could not tell a missing path from a folder without series, so the path is
    // tested first; on failure catalog is left as it was.
    if (stat(path.c_str(), &status) != 0)
        return Status::Failure("cannot read " + path);
    catalog = DiscoverSeries(path, 0, nullptr, KeepFile::Closed);
    return Status::Ok();
}
