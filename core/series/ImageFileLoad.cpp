/*
 * Loads a series whose slices are images inside a single file, or, given a SeriesScan, reads them
 * only to record what they hold. The file's layout is read and checked first; then the requested
 * images are put in order, and the first two in that order give the volume its pitch and
 * placements. The pixels come last, one slice at a time, widening a common value range. Without a
 * scan the slices gather in a local volume and are handed over at the end; with one, they pass
 * through a single reused buffer.
 */
#include "series/ImageFileLoad.h"

#include "dicom/ImageHeader.h"
#include "dicom/ImageLayout.h"
#include "dicom/ImageReader.h"
#include "dicom/ImagesHeld.h"
#include "dicom/TDicomSlice.h"
#include "report/DiagPrintf.h"
#include "report/StringPrintf.h"
#include "series/SeriesScan.h"
#include "dicom/SliceFingerprint.h"
#include "series/SliceOrder.h"
#include "series/SliceSpacing.h"
#include "toolkit/ToolkitLog.h"
#include "volume/TVolume.h"

#include <dcmtk/dcmdata/dcdatset.h>

#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {
// The console gets the warning in either case; warnings may be null when the caller keeps no list.
void Warn(const std::string& warning, std::vector<std::string>* warnings)
{
    DiagPrintf("%s\n", warning.c_str());
    if (warnings != nullptr)
        warnings->push_back(warning);
}

// The series' rescale is its first frame's; uniform when every frame of it has the same.
void NoteFrameRescales(const ImageLayout& layout, const std::vector<int32_t>& images, const std::vector<int32_t>& order,
                       SeriesAttributes& attributes)
{
    // Two lookups: order holds positions in images, and images holds indices into the layout. With
    // images {4, 7, 9} and order {2, 0, 1}, the first frame is layout image 9. Neither list may be
    // empty.
    const PlacedImage& first = layout.images[static_cast<size_t>(images[static_cast<size_t>(order[0])])];
    attributes.hasRescale = first.hasRescale;
    attributes.rescaleSlope = first.hasRescale ? first.rescaleSlope : 1.0;
    attributes.rescaleIntercept = first.hasRescale ? first.rescaleIntercept : 0.0;
    attributes.rescaleUniform = true;
    for (const int32_t image : images) {
        const PlacedImage& frame = layout.images[static_cast<size_t>(image)];
        // Frames that all lack a rescale count as uniform, and their slope and intercept are then
        // not compared. The comparison is exact, without a tolerance.
        attributes.rescaleUniform = attributes.rescaleUniform && frame.hasRescale == first.hasRescale &&
                                    (!first.hasRescale || (frame.rescaleSlope == first.rescaleSlope &&
                                                           frame.rescaleIntercept == first.rescaleIntercept));
    }
}

Status Unreadable(const std::string& name, const std::string& why)
{
    return Status::Failure(StatusCode::Unreadable, "cannot load the series: " + name + " " + why);
}
}  // namespace

Status RunImageFileLoad(TVolume& volume, const SliceFiles& files, const LoadOptions& options,
                        const Progress& progress, std::vector<std::string>* warnings, SeriesScan* scan)
{
    RouteToolkitLogThroughConsole();
    // Done before any check, so a load that fails further down does not bring the earlier slices
    // back.
    volume.ReleaseSlices();
    const std::string& name = files.names.front();
    // Looked at before it is read: a change after this shows when its images are read again.
    const SliceFingerprint fileFingerprint = FileFingerprint(files.folder + "/" + name);
    const TDicomSlice file(files.folder + "/" + name);
    ImageLayout layout;
    const Status laid = file.dataset != nullptr ? ReadImageLayout(*file.dataset, layout)
                                                : Status::Failure(StatusCode::Unreadable, "cannot be opened");
    // The second check runs only on a layout that was read; otherwise held carries the first
    // failure on to the message.
    const Status held = laid.ok() ? CheckImagesHeld(file, layout) : laid;
    if (!held.ok())
        return Unreadable(name, "cannot be read as images: " + held.message());
    const int32_t count = static_cast<int32_t>(files.images.size());
    std::vector<std::string> names;
    std::vector<SlicePlacement> placements;
    for (const int32_t image : files.images) {
        // Checked here because the same numbers index layout.images unchecked from now on. They
        // count from 0, while names and messages count from 1: index 0 is "image 1".
        if (image < 0 || static_cast<size_t>(image) >= layout.images.size())
            return Unreadable(name, StringPrintf("has no image %d", image + 1));
        names.push_back(name + " image " + std::to_string(image + 1));
        placements.push_back(layout.images[static_cast<size_t>(image)].placement);
    }
    // A single image is refused as well, since the pitch and the second placement below need
    // ordering.order[1].
    if (count < 2) {
        DiagPrintf("no file exist\n");
        return Status::Failure(StatusCode::NoInput, "no file exist").Printed();
    }
    const SliceOrdering ordering = OrderSlices(names, placements, options.order);
    for (const std::string& warning : ordering.warnings)
        Warn(warning, warnings);

    const SlicePlacement& first = placements[static_cast<size_t>(ordering.order[0])];
    const SlicePlacement& second = placements[static_cast<size_t>(ordering.order[1])];
    if (const std::optional<std::string> tilt = TiltWarning(first, second))
        Warn(*tilt, warnings);
    // As for a file, a value that cannot be read is -1.
    const double unreadPosition[3] = {-1.0, -1.0, -1.0};
    volume.width = layout.columns;
    volume.height = layout.rows;
    // DICOM gives the distance between rows first and between columns second, so the second value
    // is the pitch along x.
    volume.pitchX = layout.hasPixelSpacing ? layout.pixelSpacing[1] : -1.0;
    volume.pitchY = layout.hasPixelSpacing ? layout.pixelSpacing[0] : -1.0;
    volume.pitchZ = SlicePitch(first, first.hasPosition ? first.position : unreadPosition,
                               second.hasPosition ? second.position : unreadPosition);
    // The file's own attributes, each image placed as the layout says; an enhanced file's
    // frames have a rescale each.
    volume.attributes = ReadSeriesAttributes(file);
    // These must follow the assignment of the whole attributes above, which would overwrite them;
    // the same holds for the frame rescales.
    volume.attributes.first = first;
    volume.attributes.second = second;
    if (layout.kind == ImageLayoutKind::EnhancedFrames)
        NoteFrameRescales(layout, files.images, ordering.order, volume.attributes);
    // Widened before multiplying: 65536 x 65536 would not fit in 32 bits.
    const int64_t values = int64_t{volume.width} * volume.height;
    DiagPrintf("resolution %d %d %d\n", volume.width, volume.height, count);

    TVolume slices;  // the load's slices, taken by volume when every one is read
    std::unique_ptr<float[]> buffer;
    if (scan == nullptr) {
        if (!slices.Allocate(volume.width, volume.height, count).ok()) {
            const std::string line = StringPrintf("not enough memory for %d slices of %d x %d values", count,
                                                  volume.width, volume.height);
            DiagPrintf("%s\n", line.c_str());
            return Status::Failure(StatusCode::OutOfMemory, line).Printed();
        }
    } else {
        // Holds one slice, overwritten by each read, and at least one element even when the image
        // has no values. The nothrow form lets a lack of memory end in a Status instead of an
        // exception.
        buffer.reset(new (std::nothrow) float[static_cast<size_t>(values > 0 ? values : 1)]);
        if (!buffer)
            return Status::Failure(StatusCode::OutOfMemory, "not enough memory for one slice");
        // Sized up front because the loop fills slices by index, while paths and images are
        // appended in the same slice order.
        scan->slices.assign(static_cast<size_t>(count), ScannedSlice());
    }

    ImageReader reader(file, layout);
    ValueRange range;
    int32_t unread = 0;
    for (int32_t slice = 0; slice < count; ++slice) {
        if (progress.Cancelled())
            return Status::Failure(StatusCode::Cancelled, "the load was cancelled");
        // slice is the place in the finished volume, image the number within the file; the order
        // list leads from one to the other.
        const int32_t image = files.images[static_cast<size_t>(ordering.order[static_cast<size_t>(slice)])];
        float* out = scan == nullptr ? slices.slices[slice] : buffer.get();
        ValueRange read;
        const bool ok = reader.Read(image, out, read);
        if (ok) {
            range.Widen(read.lowest);
            range.Widen(read.highest);
        } else {
            ++unread;
            // A slice that could not be read counts as zeros, so 0 must lie within the range: 5 to
            // 90 becomes 0 to 90.
            if (values > 0)
                range.Widen(0.0f);
        }
        if (scan != nullptr) {
            // Every slice starts from the one file's fingerprint, taken before reading; the
            // checksum of its own values is what tells the images apart. It covers the floats as
            // read, and is 0 for a failed read.
            SliceFingerprint fingerprint = fileFingerprint;
            fingerprint.checksum = ok ? Checksum(out, static_cast<size_t>(values) * sizeof(float)) : 0;
            scan->slices[static_cast<size_t>(slice)] = ScannedSlice{ok, read, fingerprint, StoredWords{}};
            scan->paths.push_back(files.folder + "/" + name);
            scan->images.push_back(image);
        }
        if (slice % 100 == 0)
            DiagPrintf("[%d/%d]done...", slice, count);
        progress.Report(slice + 1, count);
    }
    DiagPrintf("%f %f\n", static_cast<double>(range.lowest), static_cast<double>(range.highest));
    if (unread > 0)
        Warn(StringPrintf("warning: %d of %d slices could not be read and hold zeros", unread, count), warnings);
    // Some unread slices are tolerated with the warning above; only a series without one readable
    // slice fails.
    if (unread == count)
        return Status::Failure(StatusCode::Unreadable,
                               StringPrintf("cannot load the series: none of its %d slices could be read", count));
    volume.minValue = range.lowest;
    volume.maxValue = range.highest;
    // Handed over only here, so a cancelled or failed load gives the caller's volume no partly
    // read slices. After a scan the volume has its size, pitch, attributes and range, but takes no
    // slices.
    if (scan == nullptr)
        volume.TakeSlices(std::move(slices.slices));
    return Status::Ok();
}
