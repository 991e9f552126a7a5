#pragma once

#include "CliLoad.h"
#include "CommandEnd.h"
#include "ExportArguments.h"

#include <string>
#include <vector>

// Loads (with arguments.stream: scans) the series and exports it to out as the window's export
// button does, with the console lines of convert: the loader's, then a warning when the series
// has no Pixel Spacing, the full-resolution counts "X Y Z" and the export's. OUT is a NIfTI
// file with --nifti or when it ends in .nii or .nii.gz (WithNiftiExtension), else a traw3D_ss
// file (WithTraw3DExtension): the export's plan (PlanExport) decides, and a clip box, size or
// option that does not fit the series is a usage error. Beside a NIfTI file goes its BIDS
// sidecar (BesideNifti, BidsSidecarText) unless --no-sidecar. When it succeeds and written
// is given, written names every file put in place (ExportPlan::files, then the sidecar).
CommandEnd ConvertSeries(const SeriesArguments& series, const std::string& out, const ExportArguments& arguments,
                         std::vector<std::string>* written = nullptr);
