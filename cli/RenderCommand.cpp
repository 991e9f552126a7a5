/*
 * Loads a series and writes one picture of it, either a slice or a coronal or sagittal plane, as a
 * PNG. The constructor binds each option to a member, and Run reads those members after the line
 * has been parsed. Options left out stay empty, and Run fills them in from the loaded volume.
 * Limits that depend on the volume's size can therefore be checked only after the load, and a
 * value outside them ends as a usage error.
 */
#include "RenderCommand.h"

#include "CliLoad.h"
#include "CliOptions.h"
#include "PngFile.h"
#include "view/RenderSlice.h"
#include "view/SaturatingTruncate.h"
#include "volume/ClipBox.h"
#include "volume/TVolume.h"
#include "volume/VolumeGeometry.h"

#include <string>
#include <vector>

RenderCommand::RenderCommand()
    : CliCommand("render", "Loads the series in FOLDER and writes the 700 x 700 picture the view would show as a PNG.")
{
    line_.Positional("FOLDER", series_.path);
    line_.Positional("OUT.png", output_);
    line_.Value("--slice", "K", "the slice shown, from 0 (default: depth / 2)", WholeNumber(slice_));
    line_.Value("--window", "LO:HI", "the values shown black and white (default: the value range)",
                NumberPair(window_));
    line_.Value("--clip", "X0:X1,Y0:Y1,Z0:Z1",
                "the clipping box in inclusive voxel indices, outside dark blue (default: the whole volume)",
                ClipBoxNumbers(clip_));
    line_.Value("--plane", "axial|coronal|sagittal",
                "axial: a slice; coronal: the slices at one row (--at); sagittal: the slices at one column (--at), the "
                "last slice at the top (default: axial)",
                PlaneName(plane_));
    line_.Value("--at", "I", "the row (coronal) or column (sagittal) shown, from 0 (default: the middle one)",
                WholeNumber(at_));
    SliceOrderOption(line_, series_.order);
    SeriesOption(line_, series_);
}

CommandEnd RenderCommand::Run()
{
    TVolume volume;
    if (const std::optional<CommandEnd> failed = LoadForCli(volume, series_))
        return *failed;
    // Without --clip the box covers the whole volume. The check comes before any rendering, so
    // both ways of drawing below get a box that passed it.
    const ClipBox box = clip_.value_or(WholeClipBox(GeometryOf(volume).counts));
    const Status boxCheck = CheckClipBox(box, GeometryOf(volume).counts);
    if (!boxCheck.ok())
        return UsageError(boxCheck.message());
    // With a depth of 64 the default is slice 32 and the last one allowed is 63. The range is
    // checked for the other planes too, though only the axial picture uses the slice.
    const int index = slice_.value_or(volume.depth / 2);
    if (index < 0 || index >= volume.depth)
        return UsageError("--slice must lie in [0, " + std::to_string(volume.depth - 1) + "]");

    // The settings take the slice negated: slice 5 goes in as -5. Without --window the volume's
    // lowest and highest values, cut to integers, become black and white.
    const ViewSettings settings{-index, window_ ? window_->first : SaturatingTruncate(volume.minValue),
                                window_ ? window_->second : SaturatingTruncate(volume.maxValue), box};

    std::vector<uint8_t> picture(kPictureBytes, 0);
    if (plane_ != ViewPlane::Axial) {
        const bool coronal = plane_ == ViewPlane::Coronal;
        // A coronal plane is picked by row, so height limits --at; a sagittal one is picked by
        // column, so width does. With 512 rows the default is 256 and the last one allowed 511.
        const int32_t count = coronal ? volume.height : volume.width;
        const int at = at_.value_or(count / 2);
        if (at < 0 || at >= count)
            return UsageError("--at must lie in [0, " + std::to_string(count - 1) + "]");
        RenderPlane(volume, settings.windowMin, settings.windowMax, box, WholePlane(volume, plane_, at),
                    picture.data());
        return ExitStatusFor(WritePictureAsPng(output_, picture.data(), kPictureSide), Origin::Cli);
    }
    // A false return means that no picture was drawn, so the command ends here and OUT.png is not
    // touched.
    if (!RenderSlice(volume, settings, picture.data())) {
        const std::string why = "the volume has no picture to render (" + std::to_string(volume.width) + " x " +
                                std::to_string(volume.height) + " slices)";
        return ExitStatusFor(Status::Failure(StatusCode::Unreadable, why), Origin::Cli);
    }
    return ExitStatusFor(WritePictureAsPng(output_, picture.data(), kPictureSide), Origin::Cli);
}
