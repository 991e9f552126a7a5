#pragma once

#include "discovery/SeriesCatalog.h"
#include "discovery/WholeSeries.h"
#include "export/DiffusionTables.h"
#include "export/NiftiAffine.h"
#include "report/Status.h"
#include "series/LoadOptions.h"

#include <optional>
#include <string>
#include <utility>

// A series as one array (one volume, or every volume of a run: LoadWholeSeries) with what the
// NIfTI file of it on its own voxels says (what `quarnel-cli convert` writes of a regular
// series on its source grid), each from the export's own functions: its affine, its sidecar and
// a diffusion run's FSL tables.
struct SeriesArray {
    WholeSeries whole;  // the values, stored or rescaled
    // (slope, intercept) that every slice of every volume shares, which turn stored values into
    // rescaled ones; none without a rescale or when they differ.
    std::optional<std::pair<double, double>> rescale;
    NiftiMatrix affine{};  // SourceGridAffine of the first volume
    std::string sidecar;   // BidsSidecarText of the first volume's slices on that grid
    std::optional<DiffusionTables> diffusion;  // a diffusion run's, in that grid's voxel axes
};

// Loads path into array as LoadWholeSeries does (choice and options.volume pick), then, with
// rescaled, turns every volume's values into rescaled ones (RescaleVolume; refused when a
// volume's slices differ in their rescale). identity puts the patient's fields into the
// sidecar (BidsSidecarText). On a failure array is left empty.
Status LoadSeriesArray(SeriesArray& array, const std::string& path, const std::string& choice,
                       const LoadOptions& options, bool rescaled, bool identity, SeriesCatalog& catalog);
