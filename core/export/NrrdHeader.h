#pragma once

#include "output/OutputFile.h"
#include "export/ExportPlacement.h"
#include "report/Status.h"
#include "volume/AxisTriple.h"

#include <optional>
#include <string>

// A detached NRRD header (format NRRD0004) that lets NRRD readers open a traw3D_ss file as
// it is: type short, dimension 3, sizes and spacings (mm, 17 significant digits) from the
// file's header, raw little-endian samples after a 36-byte skip, and the data file named
// without its folder, since the header lies beside it. NRRD has no empty axes: every count
// must be at least 1.
//
// Where the export's placement in the patient is known, "space: left-posterior-superior",
// "space directions" (the steps along x, y, z) and "space origin" (the first voxel's centre)
// take the place of "spacings", so that readers put the voxels where they lie. A values line
// ("values:=<text>", a NRRD key/value pair) says what the samples are when they are not the
// stored values.

// The header's text for the data file dataFileName, a name without line breaks. It ends in
// "data file: NAME", or, where readers would not take that name literally, in the list form
// "data file: LIST 3" with the name alone on the next line: a name with a '%' (read as a
// pattern of numbered files), one that starts with "LIST", and one that starts or ends with
// white space (trimmed).
std::string NrrdHeaderText(const std::string& dataFileName, const AxisCounts& counts, const AxisValues& pitches,
                           const std::optional<ExportPlacement>& placement = std::nullopt,
                           const std::string& values = std::string());

// The data file's name in the header of the traw3D_ss file at rawPath: its file name.
std::string NrrdDataFileName(const std::string& rawPath);

// Refuses (StatusCode::Refused) a raw file whose name no header can hold: one with a line
// feed or a carriage return.
Status CheckNrrdDataFileName(const std::string& rawPath);

// Writes rawPath + ".nhdr" describing the traw3D_ss file at rawPath through file, finished
// but not yet in place: file.Commit() puts it there, after the raw file's own Commit, so that
// the pair is replaced only when both are complete. Failures as OutputFile reports them.
Status WriteNrrdHeader(OutputFile& file, const std::string& rawPath, const AxisCounts& counts,
                       const AxisValues& pitches, const std::optional<ExportPlacement>& placement = std::nullopt,
                       const std::string& values = std::string());
