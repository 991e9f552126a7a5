#pragma once

#include "CommandLine.h"
#include "export/ExportPlan.h"
#include "output/GzipStream.h"
#include "volume/AxisTriple.h"
#include "volume/ClipBox.h"

#include <optional>

// What convert takes besides the series and OUT, as every command that converts series takes
// it: the clipping box, the output size, the slice order, the file's type and compression, its
// values and pitches, the NRRD header and the stream.
struct ExportArguments {
    std::optional<ClipBox> clip;
    std::optional<int> size;
    bool flip = false;
    bool nrrd = false;
    bool stream = false;
    bool nifti = false;
    int gzipLevel = kGzipLevelDefault;
    ExportValues values = ExportValues::Stored;
    std::optional<AxisValues> pitches;
    std::optional<ExportGridKind> grid;  // absent: the plan's default (ExportChoices::grid)
    bool noSidecar = false;        // no OUT.json beside a NIfTI file
    bool sidecarIdentity = false;  // the sidecar names the patient
};

// Declares the export options on line, read into arguments: --clip, --size, --flip, --nrrd,
// --stream, --nifti, --gzip-level N, --values stored|rescaled, --pitch X,Y,Z, --grid source|cubic,
// --no-sidecar, --sidecar-identity.
void ExportOptionsOn(CommandLine& line, ExportArguments& arguments);
