#include "series/SeriesLoad.h"

#include "decoding/PixelDataSize.h"
#include "dicom/ConvertSamples.h"
#include "dicom/ImageHeader.h"
#include "dicom/ImagesHeld.h"
#include "dicom/KeptOpen.h"
#include "dicom/LocateStoredWords.h"
#include "dicom/PositionedFileStream.h"
#include "dicom/SliceFingerprint.h"
#include "dicom/TDicomSlice.h"
#include "report/ConsoleCapture.h"
#include "report/DiagPrintf.h"
#include "report/StringPrintf.h"
#include "series/SeriesImages.h"
#include "series/KeptWords.h"
#include "series/ListSliceFiles.h"
#include "series/SeriesRules.h"
#include "series/SeriesScan.h"
#include "series/SliceOrder.h"
#include "series/SliceSpacing.h"
#include "toolkit/ToolkitLog.h"
#include "volume/SliceBlock.h"
#include "volume/SliceMemory.h"
#include "volume/TVolume.h"
#include "work/OrderedWork.h"
#include "work/WorkerCount.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdict.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace {
const char kDifferentResolution[] = "Format Error, one or some dicom file(s) have a different resolution";

Status OutOfMemory(const std::string& line)
{
    DiagPrintf("%s\n", line.c_str());
    return Status::Failure(StatusCode::OutOfMemory, line).Printed();
}

void Print(const std::string& text)
{
    WriteConsole(text.data(), text.size());
}

// What reading one file of the load gave, kept until its turn to be printed.
struct FileOutcome {
    std::string text;          // its console text
    bool skipped = false;      // not read: the load was cancelled
    bool refused = false;      // of another size than the first (changed since its header was read)
    bool outOfMemory = false;  // no buffer to read it into
    bool read = false;         // ReadPixels' result
    ValueRange range;          // of the values it wrote
    SeriesAttributes attributes;  // what the file says of the series and its values
    SliceFingerprint fingerprint;  // kept for a scan only
    StoredWords words;             // kept for a scan only
};

// Where a file's values go: its slice of the volume, or, when the load only goes through the
// files before a refused one for their lines, a buffer of the worker that reads it.
class Destination {
public:
    // Into the table's slices of values floats, slice k of the load into table[k].
    Destination(SliceTable& table, int64_t values) : table_(&table), values_(values) {}
    // Into one reused buffer per worker, each of values floats.
    Destination(int32_t workers, int64_t values) : buffers_(static_cast<size_t>(workers)), values_(values) {}

    // Null when a worker's buffer cannot be had. Called on the worker's own thread.
    float* For(int32_t worker, int32_t slice)
    {
        if (table_ != nullptr) {
            MapSlicePages((*table_)[slice], values_);
            return (*table_)[slice];
        }
        std::unique_ptr<float[]>& buffer = buffers_[static_cast<size_t>(worker)];
        if (!buffer)
            buffer.reset(new (std::nothrow) float[static_cast<size_t>(values_ > 0 ? values_ : 1)]);
        return buffer.get();
    }

private:
    SliceTable* table_ = nullptr;
    std::vector<std::unique_ptr<float[]>> buffers_;
    int64_t values_ = 0;
};

// One run of LoadSeries, or of ScanSeries when given a scan to fill: then the volume gets only
// the series' geometry and value range, and no slices.
class SeriesLoad {
public:
    SeriesLoad(TVolume& volume, SliceFiles files, bool listFolder, const LoadOptions& options,
               const Progress& progress, std::vector<std::string>* warnings, SeriesScan* scan)
        : volume_(volume),
          files_(std::move(files)),
          listFolder_(listFolder),
          options_(options),
          progress_(progress),
          warnings_(warnings),
          scan_(scan)
    {
    }

    Status Run();

private:
    // Slice k of the load is the image images_[order_[k]].
    ImageRef ImageOf(int32_t slice) const { return images_[static_cast<size_t>(order_[slice])]; }
    std::string PathOf(int32_t slice) const { return FileOf(ImageOf(slice).file); }
    std::string FileOf(int32_t file) const { return files_.folder + "/" + names_[static_cast<size_t>(file)]; }
    const ImageHeader& HeaderOf(int32_t slice) const { return HeaderOfFile(ImageOf(slice).file); }
    const ImageHeader& HeaderOfFile(int32_t file) const { return *headers_[static_cast<size_t>(file)]; }
    int32_t Count() const { return static_cast<int32_t>(images_.size()); }
    // Whether the series is the images of one multi-frame or mosaic file.
    bool OneImageFile() const { return !files_.images.empty(); }
    const SlicePlacement& PlacementOf(ImageRef image) const;

    Status ReadHeaders();
    Status CheckImagesOfTheFile() const;
    int32_t FirstFileOfAnotherSize() const;
    void ChooseOrder(int32_t refused);
    void TakeSizeAndPitches();
    void NoteImageAttributes();
    void Warn(const std::string& warning) const;
    Status CheckFirstFileHoldsItsSize();
    Status CheckBeforeMemory(int32_t refused);
    // counted: whether the slices read are told to the progress.
    Status ReadFiles(int32_t count, Destination& destination, bool counted = true);
    void ReadFile(int32_t worker, int32_t slice, Destination& destination, FileOutcome& outcome);
    bool Refuses(const TDicomSlice& file, const ImageHeader& header) const;
    bool ReadWordsInPlace(int32_t worker, int32_t slice, Destination& destination, FileOutcome& outcome);
    Status ReadSlices();
    Status TakeRunPlace(SliceTable& table, RunPlace& run, int32_t count, int64_t values) const;
    void NoteHeaders() const;
    Status ScanSlices();
    void NoteImages(SeriesScan& scan) const;
    void NoteAttributes(int32_t slice, const SeriesAttributes& attributes);
    Status EndWithValueRange();

    TVolume& volume_;
    SliceFiles files_;
    const bool listFolder_;  // the files are the folder's ".dcm" files, yet to be listed
    const LoadOptions& options_;
    const Progress& progress_;
    std::vector<std::string>* warnings_;
    SeriesScan* scan_;
    SeriesScan* held_ = nullptr;  // a scan's whose compressed files are held instead: it gets their files and images
    std::vector<std::string>& names_ = files_.names;  // sorted
    std::vector<std::shared_ptr<const ImageHeader>>& headers_ = files_.headers;  // in name order
    std::vector<ImageRef> images_;  // the series' images in name order (ImagesOf)
    std::vector<int32_t> order_;    // the load's slice k is the image images_[order_[k]]
    std::vector<SeriesImageReader> readers_;  // one per worker of ReadFiles
    std::vector<std::vector<uint16_t>> words_;  // one per worker of ReadFiles: the words it reads in place
    int32_t refused_ = -1;  // FirstFileOfAnotherSize
    double pitchZ_ = 0.0;
    ValueRange range_;
    int32_t unread_ = 0;  // slices whose values could not be read
    // The first slice's file as its size check opened it, and what opening it printed: its
    // reading takes it rather than opening the file once more.
    std::unique_ptr<const TDicomSlice> firstFile_;
    std::string firstFileText_;
};

// Every header, read on the workers unless discovery read them; fails when the load was
// cancelled meanwhile or a header's memory could not be had.
Status SeriesLoad::ReadHeaders()
{
    if (headers_.size() == names_.size())
        return progress_.Cancelled() ? Status::Failure(StatusCode::Cancelled, "the load was cancelled") : Status::Ok();
    headers_.assign(names_.size(), nullptr);
    std::atomic<bool> outOfMemory{false};
    ReserveKeptFiles();
    RunInOrder(
        static_cast<int32_t>(names_.size()), HeaderReaders(options_.workers),
        [&](int32_t, int32_t file) {
            if (progress_.Cancelled() || outOfMemory.load())
                return;
            try {
                headers_[static_cast<size_t>(file)] = std::make_shared<const ImageHeader>(ReadImageHeader(FileOf(file)));
            } catch (const std::bad_alloc&) {
                outOfMemory.store(true);
            }
        },
        [&](int32_t) { return !progress_.Cancelled() && !outOfMemory.load(); });
    // The flag stays set once set, so a file skipped for it is never taken for a read one.
    if (progress_.Cancelled())
        return Status::Failure(StatusCode::Cancelled, "the load was cancelled");
    if (outOfMemory.load())
        return OutOfMemory("not enough memory to read the files' headers");
    return Status::Ok();
}

// The first file, in name order, that the load refuses: several frames, or another size than
// the first file's; -1 when there is none.
int32_t SeriesLoad::FirstFileOfAnotherSize() const
{
    if (OneImageFile())
        return -1;
    const ImageHeader& first = HeaderOfFile(0);
    for (int32_t file = 0; file < Count(); ++file) {
        const ImageHeader& header = HeaderOfFile(file);
        if (header.numberOfFrames > 1 || header.columns != first.columns || header.rows != first.rows)
            return file;
    }
    return -1;
}

// Name order without a word for a refused series (the refusal is the same whatever the order
// would have been); otherwise the order asked for, its warnings printed, and a gantry tilt told.
void SeriesLoad::ChooseOrder(int32_t refused)
{
    order_.resize(images_.size());
    std::iota(order_.begin(), order_.end(), 0);
    if (refused >= 0)
        return;
    std::vector<std::string> names;
    std::vector<SlicePlacement> placements;
    for (const ImageRef image : images_) {
        const std::string& name = names_[static_cast<size_t>(image.file)];
        names.push_back(OneImageFile() ? name + " image " + std::to_string(image.image + 1) : name);
        placements.push_back(PlacementOf(image));
    }
    SliceOrdering ordering = OrderSlices(names, placements, options_.order);
    order_ = std::move(ordering.order);
    for (const std::string& warning : ordering.warnings)
        Warn(warning);
    if (Count() < 2)
        return;
    if (const std::optional<std::string> tilt = TiltWarning(PlacementOf(ImageOf(0)), PlacementOf(ImageOf(1))))
        Warn(*tilt);
}

// A file's placement, or that of one image of a multi-image file.
const SlicePlacement& SeriesLoad::PlacementOf(ImageRef image) const
{
    const ImageHeader& header = HeaderOfFile(image.file);
    return OneImageFile() ? header.layout.images[static_cast<size_t>(image.image)].placement : header.placement;
}

// A multi-image file's images must be laid out, and hold the images the series names.
Status SeriesLoad::CheckImagesOfTheFile() const
{
    const ImageHeader& header = HeaderOfFile(0);
    const std::string unreadable = "cannot load the series: " + names_.front() + " ";
    if (header.layout.images.empty()) {
        const std::string why = header.layoutProblem.empty() ? "cannot be opened" : header.layoutProblem;
        return Status::Failure(StatusCode::Unreadable, unreadable + "cannot be read as images: " + why);
    }
    for (const ImageRef image : images_)
        if (image.image < 0 || static_cast<size_t>(image.image) >= header.layout.images.size())
            return Status::Failure(StatusCode::Unreadable,
                                   unreadable + StringPrintf("has no image %d", image.image + 1));
    return Status::Ok();
}

// The slices' size and pitches: a file's own; the z pitch (along the normal) from the first two
// slices of the order used, a value that cannot be read being -1. One slice, and frames without
// positions, take the pitch their attributes give (AssumedPitch).
void SeriesLoad::TakeSizeAndPitches()
{
    const ImageHeader& first = HeaderOf(0);
    const bool one = Count() < 2;
    if (!OneImageFile()) {
        volume_.width = first.columns;
        volume_.height = first.rows;
        volume_.pitchX = first.pixelSpacing[1];
        volume_.pitchY = first.pixelSpacing[0];
        if (!one) {
            pitchZ_ = SlicePitch(first.placement, first.imagePosition, HeaderOf(1).imagePosition);
            return;
        }
    } else {
        const ImageLayout& layout = first.layout;
        volume_.width = layout.columns;
        volume_.height = layout.rows;
        volume_.pitchX = layout.hasPixelSpacing ? layout.pixelSpacing[1] : -1.0;
        volume_.pitchY = layout.hasPixelSpacing ? layout.pixelSpacing[0] : -1.0;
        const SlicePlacement& a = PlacementOf(ImageOf(0));
        const SlicePlacement& b = PlacementOf(ImageOf(one ? 0 : 1));
        if (!one && a.hasPosition && b.hasPosition) {
            pitchZ_ = SlicePitch(a, a.position, b.position);
            return;
        }
    }
    const PitchWithoutPositions assumed = AssumedPitch(first.spacingBetweenSlices, first.sliceThickness, !one);
    pitchZ_ = assumed.pitch;
    if (assumed.warning)
        Warn(*assumed.warning);
}

bool IsFolderOrMissing(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode);
}

void SeriesLoad::Warn(const std::string& warning) const
{
    DiagPrintf("%s\n", warning.c_str());
    if (warnings_ != nullptr)
        warnings_->push_back(warning);
}

// A file whose header pass found its words kept as they are holds at least its size of them
// (LocateStoredWords). Any other is opened once more and kept for its reading, its console
// text left unprinted until then.
Status SeriesLoad::CheckFirstFileHoldsItsSize()
{
    if (HeaderOf(0).words.offset >= 0 && !OneImageFile())
        return Status::Ok();
    ConsoleCapture unprinted;
    firstFile_ = OpenImageFile(PathOf(0), HeaderOf(0));
    firstFileText_ = unprinted.Take();
    const TDicomSlice& first = *firstFile_;
    const Status holds = CheckPixelDataHoldsSize(first.fileFormat.get(), first.shape());
    if (holds.ok()) {
        // The images of one file: its pixel data must hold every one it lays out.
        const Status held = OneImageFile() ? CheckImagesHeld(first, HeaderOfFile(0).layout) : holds;
        if (held.ok())
            return held;
        return Status::Failure(StatusCode::Unreadable, "cannot load the series: " + names_.front() +
                                                           " cannot be read as images: " + held.message());
    }
    return Status::Failure(StatusCode::Unreadable,
                           StringPrintf("cannot load the series: the first file, %s, declares %d x %d values, but %s",
                                        names_[static_cast<size_t>(ImageOf(0).file)].c_str(), first.columns, first.rows,
                                        holds.message().c_str()));
}

// Whether the load refuses file, opened again for its reading: a file of several frames, or of
// another size than the volume's, in a series of single images; in the images of one file,
// the file no longer the size its header said (it has changed since).
bool SeriesLoad::Refuses(const TDicomSlice& file, const ImageHeader& header) const
{
    if (OneImageFile())
        return file.columns != header.columns || file.rows != header.rows ||
               file.numberOfFrames != header.numberOfFrames;
    return file.numberOfFrames > 1 || file.columns != volume_.width || file.rows != volume_.height;
}

// Runs on a worker: opens the file anew (it may have changed since its header was read),
// checks it and reads its values. The first slice's file is the one its size check opened;
// the images of one file are read from it opened once, on one worker, its opening text
// printed with its header's.
void SeriesLoad::ReadFile(int32_t worker, int32_t slice, Destination& destination, FileOutcome& outcome)
{
    if (progress_.Cancelled()) {
        outcome.skipped = true;
        return;
    }
    ConsoleCapture capture;
    try {
        if (ReadWordsInPlace(worker, slice, destination, outcome))
            return;
        // Looked at before it is read: a change after this shows when the scan's file is read again.
        if (scan_ != nullptr)
            outcome.fingerprint = FileFingerprint(PathOf(slice));
        SeriesImageReader& reader = readers_[static_cast<size_t>(worker)];
        const ImageRef image = ImageOf(slice);
        if (slice == 0 && firstFile_) {
            Print(firstFileText_);
            reader.Adopt(image, std::move(firstFile_));
        }
        const TDicomSlice& file = reader.Open(image);
        if (OneImageFile())
            capture.Take();
        else
            outcome.attributes = ReadSeriesAttributes(file);
        if (Refuses(file, HeaderOf(slice))) {
            outcome.refused = true;
        } else if (float* values = destination.For(worker, slice)) {
            outcome.read = reader.Read(image, values, outcome.range);
            if (scan_ != nullptr && outcome.read)
                outcome.fingerprint.checksum = Checksum(
                    values, static_cast<size_t>(volume_.width) * static_cast<size_t>(volume_.height) * sizeof(float));
        } else {
            outcome.outOfMemory = true;
        }
    } catch (const std::bad_alloc&) {
        // The toolkit's or a decoder's memory for this file: no fault of the file.
        outcome.read = false;
        outcome.outOfMemory = true;
    }
    outcome.text = capture.Take();
}

// A file whose header pass found the words it keeps as they are, unchanged since, is read in
// place without opening it with the toolkit again: for a scan its words are kept as they are,
// their range widened as ReadPixels would and their checksum noted; for a load they are
// converted as ReadPixels converts them. The text is what opening it and reading its
// attributes said. False when the file is not so (the toolkit then reads it).
bool SeriesLoad::ReadWordsInPlace(int32_t worker, int32_t slice, Destination& destination, FileOutcome& outcome)
{
    const ImageHeader& header = HeaderOf(slice);
    if (header.words.offset < 0 || OneImageFile())
        return false;
    const std::shared_ptr<const PositionedFile> file =
        header.opened ? header.opened : std::make_shared<const PositionedFile>(PathOf(slice));
    if (!file->regular() || static_cast<int64_t>(file->size()) != header.fingerprint.size ||
        file->modified() != header.fingerprint.modified)
        return false;
    const int64_t count = int64_t{volume_.width} * int64_t{volume_.height};
    // Into the worker's buffer, one for all its files: a buffer of each file's own cost a
    // mapping and its page faults per slice.
    std::vector<uint16_t>& words = words_[static_cast<size_t>(worker)];
    words.resize(static_cast<size_t>(count));
    if (scan_ != nullptr) {
        const std::optional<uint64_t> checksum = ReadKeptWordsInto(*file, header.words, count, words.data());
        if (!checksum)
            return false;
        WidenByWords(words.data(), count, header.words.isSigned, outcome.range);
        outcome.fingerprint = header.fingerprint;
        outcome.fingerprint.checksum = *checksum;
        outcome.words = header.words;
        outcome.read = true;
    } else {
        if (!ReadStoredWords(*file, header.words, count, words.data()))
            return false;
        if (float* values = destination.For(worker, slice)) {
            ConvertWords(words.data(), count, header.words.isSigned, values, &outcome.range);
            outcome.read = true;
        } else {
            outcome.outOfMemory = true;
        }
    }
    outcome.attributes = header.attributes;
    outcome.text = header.openingText + header.attributesText;
    return true;
}

// The series' attributes are the first slice's; the second places the slices along the
// normal, and every slice tells whether the rescale is the same throughout.
void SeriesLoad::NoteAttributes(int32_t slice, const SeriesAttributes& attributes)
{
    SeriesAttributes& series = volume_.attributes;
    if (slice == 0)
        series = attributes;
    else
        series.rescaleUniform = series.rescaleUniform && SameRescale(series, attributes);
    if (slice == 1)
        series.second = attributes.first;
    series.placements.push_back(attributes.first);
    series.sliceNames.push_back(names_[static_cast<size_t>(ImageOf(slice).file)]);
}

// Reads slices [0, count) of the load order on the workers and, on this thread and in slice
// order, prints what each printed, checks it, and tells the progress when counted.
Status SeriesLoad::ReadFiles(int32_t count, Destination& destination, bool counted)
{
    const int32_t total = Count();
    const int64_t values = int64_t{volume_.width} * volume_.height;
    std::vector<FileOutcome> outcomes(static_cast<size_t>(count));
    // The images of one file are read on one worker, from the file opened once.
    const int32_t workers = OneImageFile() ? 1 : WorkerCount(count, options_.workers);
    readers_.clear();
    for (int32_t worker = 0; worker < workers; ++worker)
        readers_.emplace_back(files_);
    words_.assign(static_cast<size_t>(workers), {});
    Status ended;
    RunInOrder(
        count, workers,
        [&](int32_t worker, int32_t slice) { ReadFile(worker, slice, destination, outcomes[static_cast<size_t>(slice)]); },
        [&](int32_t slice) {
            FileOutcome& outcome = outcomes[static_cast<size_t>(slice)];
            if (outcome.skipped || progress_.Cancelled()) {
                ended = Status::Failure(StatusCode::Cancelled, "the load was cancelled");
                return false;
            }
            Print(outcome.text);
            outcome.text = std::string();
            if (outcome.refused) {
                ended = Status::Failure(StatusCode::Refused, kDifferentResolution);
                return false;
            }
            if (outcome.outOfMemory) {
                ended = OutOfMemory(StringPrintf("not enough memory for slice %d of %d (%d x %d values)", slice, total,
                                                 volume_.width, volume_.height));
                return false;
            }
            if (slice == std::min(1, total - 1))
                volume_.pitchZ = pitchZ_;
            if (!OneImageFile())
                NoteAttributes(slice, outcome.attributes);
            // A minimum and a maximum do not depend on the order of visits. A slice left
            // unread holds zeros.
            if (outcome.read) {
                range_.lowest = outcome.range.lowest < range_.lowest ? outcome.range.lowest : range_.lowest;
                range_.highest = outcome.range.highest > range_.highest ? outcome.range.highest : range_.highest;
            } else if (values > 0) {
                range_.Widen(0.0f);
            }
            if (!outcome.read)
                ++unread_;
            if (scan_ != nullptr)
                scan_->slices[static_cast<size_t>(slice)] =
                    ScannedSlice{outcome.read, outcome.range, outcome.fingerprint, outcome.words};
            if (slice % 100 == 0)
                DiagPrintf("[%d/%d]done...", slice, total);
            if (counted)
                progress_.Report(slice + 1, total);
            return true;
        });
    readers_.clear();
    words_.clear();
    return ended;
}

// What stops a load before any slice memory is taken, after the "resolution" line: a file of
// another size (the files before it are read for their lines, into buffers of the workers), no
// pixels at all, a first file whose pixel data cannot hold its size.
Status SeriesLoad::CheckBeforeMemory(int32_t refused)
{
    if (refused == 0) {
        // Refused when it is opened again, as every file is.
        Print(HeaderOf(0).openingText);
        return Status::Failure(StatusCode::Refused, kDifferentResolution);
    }
    const bool hasPixels = volume_.width > 0 && volume_.height > 0;
    if (refused < 0 && !hasPixels)
        return Status::Failure(StatusCode::Unreadable,
                               StringPrintf("cannot load the series: its files hold no pixels (the first file, %s, "
                                            "declares %d x %d values)",
                                            names_[static_cast<size_t>(ImageOf(0).file)].c_str(), volume_.width,
                                            volume_.height));
    if (hasPixels) {
        const Status holds = CheckFirstFileHoldsItsSize();
        if (!holds.ok())
            return holds;
    }
    if (refused > 0) {
        Destination buffers(WorkerCount(refused, options_.workers), int64_t{volume_.width} * volume_.height);
        // Read for their lines only: no slice of the series is read.
        const Status before = ReadFiles(refused, buffers, false);
        if (!before.ok())
            return before;
        Print(HeaderOfFile(refused).openingText);
        return Status::Failure(StatusCode::Refused, kDifferentResolution);
    }
    return Status::Ok();
}

Status SeriesLoad::Run()
{
    RouteToolkitLogThroughConsole();
    // A folder that may turn out not to be one plain series keeps the volume until it is known.
    const bool flatOnly = options_.onlyOneFlatSeries && listFolder_;
    const Status notOneSeries = Status::Failure(StatusCode::NotOneSeries, "not one plain series of .dcm files");
    if (flatOnly && !IsFolderOrMissing(files_.folder))
        return notOneSeries;
    if (!flatOnly)
        volume_.ReleaseSlices();

    if (listFolder_)
        ListSliceFiles(files_.folder, names_);
    images_ = ImagesOf(files_);
    if (names_.empty()) {
        if (flatOnly)
            return notOneSeries;
        DiagPrintf("no file exist\n");
        return Status::Failure(StatusCode::NoInput, "no file exist").Printed();
    }
    // DCMTK loads its data dictionary on first use and may say something then: on this thread,
    // where the first file's opening would have said it, not in some file's captured text.
    dcmDataDict.rdlock();
    dcmDataDict.rdunlock();
    progress_.Report(0, Count());  // the headers first
    const Status headers = ReadHeaders();
    if (!headers.ok())
        return headers;
    if (flatOnly) {
        if (!OneFlatSeries(headers_)) {
            if (options_.headersLeft != nullptr)
                for (int32_t file = 0; file < Count(); ++file)
                    (*options_.headersLeft)[FileOf(file)] = headers_[static_cast<size_t>(file)];
            return notOneSeries;
        }
        volume_.ReleaseSlices();
    }
    if (OneImageFile()) {
        Print(HeaderOfFile(0).openingText);
        const Status images = CheckImagesOfTheFile();
        if (!images.ok())
            return images;
    }
    if (scan_ != nullptr && options_.holdCompressed && HeaderOfFile(0).compressed)
        std::swap(held_, scan_);
    refused_ = FirstFileOfAnotherSize();
    ChooseOrder(refused_);
    if (!OneImageFile())
        Print(HeaderOf(0).openingText);
    volume_.attributes = SeriesAttributes();
    TakeSizeAndPitches();
    if (OneImageFile())
        NoteImageAttributes();
    return scan_ == nullptr ? ReadSlices() : ScanSlices();
}

// The file's own attributes, its images placed as its layout says: an enhanced file's frames
// have a rescale each, the series' being its first slice's, uniform when every frame has it.
void SeriesLoad::NoteImageAttributes()
{
    const ImageHeader& header = HeaderOfFile(0);
    SeriesAttributes& attributes = volume_.attributes;
    attributes = header.attributes;
    attributes.first = PlacementOf(ImageOf(0));
    attributes.second = Count() > 1 ? PlacementOf(ImageOf(1)) : SlicePlacement();
    for (int32_t slice = 0; slice < Count(); ++slice) {
        attributes.placements.push_back(PlacementOf(ImageOf(slice)));
        attributes.sliceNames.push_back(names_.front() + " image " + std::to_string(ImageOf(slice).image + 1));
    }
    if (header.layout.kind != ImageLayoutKind::EnhancedFrames)
        return;
    const PlacedImage& first = header.layout.images[static_cast<size_t>(ImageOf(0).image)];
    attributes.hasRescale = first.hasRescale;
    attributes.rescaleSlope = first.hasRescale ? first.rescaleSlope : 1.0;
    attributes.rescaleIntercept = first.hasRescale ? first.rescaleIntercept : 0.0;
    attributes.rescaleUniform = true;
    for (const ImageRef image : images_) {
        const PlacedImage& frame = header.layout.images[static_cast<size_t>(image.image)];
        attributes.rescaleUniform = attributes.rescaleUniform && frame.hasRescale == first.hasRescale &&
                                    (!first.hasRescale || (frame.rescaleSlope == first.rescaleSlope &&
                                                           frame.rescaleIntercept == first.rescaleIntercept));
    }
}

// The load's own part: every slice kept, in a table had before the "resolution" line.
Status SeriesLoad::ReadSlices()
{
    const int32_t count = Count();
    const int64_t values = int64_t{volume_.width} * int64_t{volume_.height};
    SliceTable table;
    if (!table.Reserve(count, values))
        return OutOfMemory(StringPrintf("not enough memory for a table of %d slices", count));
    DiagPrintf("resolution %d %d %d\n", volume_.width, volume_.height, count);
    const Status checked = CheckBeforeMemory(refused_);
    if (!checked.ok())
        return checked;

    // Every file has passed the size check. The slices are had now, so that a volume that
    // does not fit is told before any file is read; their pages are mapped by the workers,
    // each before it writes one.
    if (options_.run != nullptr) {
        const Status placed = TakeRunPlace(table, *options_.run, count, values);
        if (!placed.ok())
            return placed;
    } else if (options_.oneBlock && !table.ReserveBlock(count, values)) {
        return OutOfMemory(StringPrintf("not enough memory for %d slices of %d x %d values", count, volume_.width,
                                        volume_.height));
    }
    for (int32_t slice = 0; slice < count; ++slice) {
        if (!table.Add(values, false))
            return OutOfMemory(StringPrintf("not enough memory for slice %d of %d (%d x %d values)", slice, count,
                                            volume_.width, volume_.height));
    }
    Destination slices(table, values);
    const Status read = ReadFiles(count, slices);
    const Status ended = read.ok() ? EndWithValueRange() : read;
    if (ended.ok())
        volume_.TakeSlices(std::move(table));
    if (ended.ok() && held_ != nullptr)
        NoteImages(*held_);
    if (ended.ok())
        NoteHeaders();
    return ended;
}

// The volume's place in the run's block, the block made by the first volume.
Status SeriesLoad::TakeRunPlace(SliceTable& table, RunPlace& run, int32_t count, int64_t values) const
{
    const int64_t first = int64_t{count} * run.volume;
    if (run.block == nullptr) {
        run.block = SliceBlock::Allocate(int64_t{count} * run.volumes, values);
        if (run.block == nullptr)
            return OutOfMemory(StringPrintf("not enough memory for %d volumes of %d slices of %d x %d values",
                                            run.volumes, count, volume_.width, volume_.height));
    } else if (run.block->values() != values || run.block->count() != int64_t{count} * run.volumes) {
        return AnotherGridThanTheFirst(run.volume);
    }
    if (!table.ReserveIn(run.block, first, count))
        return OutOfMemory(StringPrintf("not enough memory for a table of %d slices", count));
    return Status::Ok();
}

// Slice k's header for the caller who asked for them.
void SeriesLoad::NoteHeaders() const
{
    if (options_.headers == nullptr)
        return;
    std::vector<ImageRef> images;
    for (int32_t slice = 0; slice < Count(); ++slice)
        images.push_back(ImageOf(slice));
    *options_.headers = SliceHeadersOf(files_, images);
}

// The scan's: each file read into a buffer of its worker, and what it gave noted in scan_.
Status SeriesLoad::ScanSlices()
{
    const int32_t count = Count();
    scan_->slices.assign(static_cast<size_t>(count), ScannedSlice());
    DiagPrintf("resolution %d %d %d\n", volume_.width, volume_.height, count);
    const Status checked = CheckBeforeMemory(refused_);
    if (!checked.ok())
        return checked;
    Destination buffers(WorkerCount(count, options_.workers), int64_t{volume_.width} * volume_.height);
    const Status read = ReadFiles(count, buffers);
    const Status ended = read.ok() ? EndWithValueRange() : read;
    if (!ended.ok())
        return ended;
    NoteImages(*scan_);
    return ended;
}

// The series' files with their headers and slice k's image, for what is written from them.
void SeriesLoad::NoteImages(SeriesScan& scan) const
{
    scan.files = files_;
    for (int32_t slice = 0; slice < Count(); ++slice)
        scan.images.push_back(ImageOf(slice));
}

// Once every file was read: the value range line and the unread slices' warning.
Status SeriesLoad::EndWithValueRange()
{
    const int32_t count = Count();
    DiagPrintf("%f %f\n", static_cast<double>(range_.lowest), static_cast<double>(range_.highest));
    if (unread_ > 0)
        Warn(StringPrintf("warning: %d of %d slices could not be read and hold zeros", unread_, count));
    if (unread_ == count)
        return Status::Failure(StatusCode::Unreadable,
                               StringPrintf("cannot load the series: none of its %d slices could be read", count));
    volume_.minValue = range_.lowest;
    volume_.maxValue = range_.highest;
    return Status::Ok();
}
}  // namespace

// The toolkit takes memory for every file it opens, and says so by throwing where it cannot:
// the load's outcome, never a crash.
Status RunSeriesLoad(TVolume& volume, const std::string& folder, const LoadOptions& options, const Progress& progress,
                     std::vector<std::string>* warnings, SeriesScan* scan)
{
    try {
        return SeriesLoad(volume, SliceFiles{folder, {}, {}, {}}, true, options, progress, warnings, scan).Run();
    } catch (const std::bad_alloc&) {
        return OutOfMemory("not enough memory to load the series");
    }
}

Status RunSeriesLoad(TVolume& volume, const SliceFiles& files, const LoadOptions& options, const Progress& progress,
                     std::vector<std::string>* warnings, SeriesScan* scan)
{
    try {
        return SeriesLoad(volume, files, false, options, progress, warnings, scan).Run();
    } catch (const std::bad_alloc&) {
        return OutOfMemory("not enough memory to load the series");
    }
}
