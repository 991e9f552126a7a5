/*
 * Declares the export options on a command line and reads their values into an ExportArguments.
 * Parsing checks only what the text itself can show, such as a number's form or a known word;
 * whether a clip box or size fits the series is decided later, when PlanAndExport knows its grid.
 * Options without a default of their own stay absent, so the planning code can tell a choice from
 * silence.
 */
#include "ExportArguments.h"

#include "CliOptions.h"

#include <charconv>
#include <cmath>

namespace {
// "X,Y,Z": three positive finite decimal numbers (millimetres), nothing around them.
bool ParsePitches(const std::string& text, AxisValues& pitches)
{
    double values[3] = {0.0, 0.0, 0.0};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        // from_chars ignores the locale and skips no blanks, so "1, 2,3" fails at the space before
        // the 2.
        const auto [stop, error] = std::from_chars(at, end, values[i]);
        // Writing the test as not greater than zero also refuses "nan", which from_chars accepts;
        // "inf" is caught by isfinite.
        if (error != std::errc() || stop == at || !(values[i] > 0.0) || !std::isfinite(values[i]))
            return false;
        at = stop;
        // A comma is required after the first two numbers only, and the end is tested before the
        // character is read. For "0.5,0.5,2" the numbers stop at offsets 3, 7 and 9, the last
        // being the end.
        if (i < 2) {
            if (at == end || *at != ',')
                return false;
            ++at;
        }
    }
    // Anything left over refuses the text, so "1,1,2mm" and "1,1,2,3" both fail.
    if (at != end)
        return false;
    // The result is written only once the whole text has passed, so a refusal leaves pitches as it
    // was.
    pitches = {values[0], values[1], values[2]};
    return true;
}
}  // namespace

// The readers keep references to arguments, so it must stay in place until the line has been
// parsed; ConvertCommand passes its own member.
void ExportOptionsOn(CommandLine& line, ExportArguments& arguments)
{
    line.Value("--clip", "X0:X1,Y0:Y1,Z0:Z1", "the clipping box in inclusive voxel indices (default: the whole volume)",
               ClipBoxNumbers(arguments.clip));
    line.Value("--size", "NX", "output voxels along x, a fifth of the full-resolution count to all (default: all)",
               WholeNumber(arguments.size));
    line.Flag("--flip", "reverses the slice order", arguments.flip);
    line.Flag("--nrrd", "also writes OUT.traw3D_ss.nhdr, a detached NRRD header", arguments.nrrd);
    line.Flag("--stream",
              "never holds the volume: reads the series once for its value range, then again a few slices at a time"
              " (same file, same lines)",
              arguments.stream);
    // The flag being off does not mean the output is not NIfTI: the ending of OUT can select it
    // too, so code that needs to know also tests IsNiftiPath.
    line.Flag("--nifti", "writes a NIfTI-1 file, OUT.nii (OUT when it ends in .nii or .nii.gz, which need no --nifti)",
              arguments.nifti);
    // The help text and the accepted range use the same constants, so they cannot drift apart.
    line.Value("--gzip-level", "N",
               "the compression of a .nii.gz file, " + std::to_string(kGzipLevelMin) + " (fastest) to " +
                   std::to_string(kGzipLevelMax) + " (default: " + std::to_string(kGzipLevelDefault) + ")",
               WholeNumberIn(arguments.gzipLevel, kGzipLevelMin, kGzipLevelMax, "a level"));
    line.Value("--values", "stored|rescaled",
               "stored: the files' stored values (default); rescaled: Rescale Slope x stored + Rescale Intercept",
               [&arguments](const std::string& option, const std::string& text) {
                   // The words must match exactly, so "Stored" is refused, and a refusal leaves
                   // the earlier value in place.
                   if (text == "stored")
                       arguments.values = ExportValues::Stored;
                   else if (text == "rescaled")
                       arguments.values = ExportValues::Rescaled;
                   else
                       return Status::Failure(StatusCode::Refused, option + " takes stored or rescaled, not " + text);
                   return Status::Ok();
               });
    line.Value("--pitch", "X,Y,Z",
               "the voxel pitches in mm to export with instead of the series' (default: the series', 1 mm across "
               "rows and columns without Pixel Spacing)",
               [&arguments](const std::string& option, const std::string& text) {
                   AxisValues pitches;
                   if (!ParsePitches(text, pitches))
                       return Status::Failure(StatusCode::Refused,
                                              option + " takes three positive numbers of mm X,Y,Z, not " + text);
                   arguments.pitches = pitches;
                   return Status::Ok();
               });
    // The grid stays absent unless this option is given. UsageProblem uses that to word its
    // refusal of --size, naming --grid source only when the user wrote it.
    line.Value("--grid", "source|cubic",
               "source: the series' own voxels, no resampling (default for NIfTI); cubic: resampled onto cubic voxels"
               " (default for traw3D_ss, and with --size)",
               [&arguments](const std::string& option, const std::string& text) {
                   if (text == "source")
                       arguments.grid = ExportGridKind::Source;
                   else if (text == "cubic")
                       arguments.grid = ExportGridKind::Cubic;
                   else
                       return Status::Failure(StatusCode::Refused, option + " takes source or cubic, not " + text);
                   return Status::Ok();
               });
    line.Flag("--no-sidecar", "writes no OUT.json, the BIDS sidecar beside a NIfTI file", arguments.noSidecar);
    line.Flag("--sidecar-identity", "the sidecar also gives the patient's name, ID and birth date",
              arguments.sidecarIdentity);
}
