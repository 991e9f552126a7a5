#include "discovery/DiscoverSeries.h"
#include "discovery/PathSeries.h"
#include "stream/ScannedSliceSource.h"
#include "tests/discovery/LoadedSeries.h"
#include "tests/support/SeriesFixture.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempFolder.h"
#include "volume/TVolume.h"

#include "SiemensCsaWriter.h"

#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcvrobow.h>

#include <functional>
#include <string>
#include <vector>

namespace {
const int kSide = 4;
const char kAxial[] = "1\\0\\0\\0\\1\\0";

// A square image whose words rise by 1 from first: Image(4, 100) holds 100 to 115. A shifted or
// transposed read therefore changes the values.
std::vector<uint16_t> Image(int side, int first)
{
    std::vector<uint16_t> words;
    for (int i = 0; i < side * side; ++i)
        words.push_back(static_cast<uint16_t>(first + i));
    return words;
}

// Six decimals keep the rounding of a written position well below the 1e-5 that ExpectSamePlace
// allows.
std::string Position(double x, double y, double z)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.6f\\%.6f\\%.6f", x, y, z);
    return text;
}

// The plain twin: one file per slice, values[k] at position[k].
void WriteTwin(const std::string& folder, const std::vector<std::vector<uint16_t>>& values,
               const std::vector<std::string>& positions, const std::string& spacing)
{
    // File names follow k, and positions must have at least as many entries as values.
    for (size_t k = 0; k < values.size(); ++k) {
        DicomSliceFields fields;
        fields.pixels = values[k];
        fields.pixelSpacing = spacing;
        fields.imagePosition = positions[k];
        fields.extra.push_back({0x0020, 0x0037, kAxial});
        WriteSlice(folder, std::to_string(k + 1) + ".dcm", fields);
    }
}

// Opens path, lets edit change its dataset, and saves it again.
void Edit(const std::string& path, const std::function<void(DcmDataset&)>& edit)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.c_str()).good());
    // DCMTK may leave large values on disk and fetch them when needed. They must be in memory
    // before saveFile overwrites the very file they would be read from.
    file.loadAllDataIntoMemory();
    edit(*file.getDataset());
    ASSERT_TRUE(file.saveFile(path.c_str(), EXS_LittleEndianExplicit).good());
}

// Appends an item (-2) to the sequence, creating the sequence if needed. The parent owns the item,
// so the caller must not delete it. EXPECT is used because ASSERT needs a function that returns
// void.
DcmItem* NewItem(DcmItem& parent, const DcmTagKey& sequence)
{
    DcmItem* item = nullptr;
    EXPECT_TRUE(parent.findOrCreateSequenceItem(sequence, item, -2).good());
    return item;
}
}  // namespace

// A classic multi-frame file: frames along the normal, Spacing Between Slices apart.
TEST(MultiImage, ClassicFramesLoadAsTheirPlainTwin)
{
    std::vector<std::vector<uint16_t>> frames;
    std::vector<uint16_t> words;
    std::vector<std::string> positions;
    // Frame f starts at value 100 * f and lies at z = 10 + 2 * f, so 10, 12, 14 and 16.
    for (int f = 0; f < 4; ++f) {
        frames.push_back(Image(kSide, 100 * f));
        words.insert(words.end(), frames.back().begin(), frames.back().end());
        positions.push_back(Position(0, 0, 10 + 2 * f));
    }
    TempFolder folder;
    DicomSliceFields fields;
    fields.numberOfFrames = 4;
    fields.pixels = words;
    fields.pixelSpacing = "0.5\\0.7";
    fields.imagePosition = positions[0];
    // The file states only the first position. The other three must come from the spacing of 2
    // along the normal, which is +z for this orientation.
    fields.extra = {{0x0020, 0x0037, kAxial}, {0x0018, 0x0088, "2"}};
    WriteSlice(folder.path(), "frames", fields);
    TempFolder twin;
    WriteTwin(twin.path(), frames, positions, "0.5\\0.7");

    const LoadedSeries plain = LoadSeriesAt(twin.path());
    ExpectSameSeries(LoadSeriesAt(folder.path()), plain);
    ExpectSameSeries(LoadSeriesAt(folder.file("frames")), plain);
    // The scan gives no values, so only depth, console and voxel places are compared here; the
    // pixels are checked by the reread below.
    const LoadedSeries scanned = LoadSeriesAt(folder.path(), "", true);
    ASSERT_TRUE(scanned.status.ok());
    EXPECT_EQ(scanned.console, plain.console);
    EXPECT_EQ(scanned.depth, 4);
    ExpectSamePlace(scanned.firstVoxel, plain.firstVoxel);
    ExpectSamePlace(scanned.lastVoxel, plain.lastVoxel);

    // Read again slice by slice, as convert --stream reads them: the loaded values.
    SeriesScan scan;
    SeriesCatalog catalog;
    StderrCapture quiet;
    ASSERT_TRUE(ScanPath(scan, folder.path(), "", LoadOptions(), catalog).ok());
    ScannedSliceSource source(scan);
    std::vector<float> reread;
    for (int32_t k = 0; k < 4; ++k) {
        const float* slice = source.Acquire(k);
        ASSERT_NE(slice, nullptr) << source.failure().message();
        // Copied before Release, after which the slice is no longer held for this caller.
        reread.insert(reread.end(), slice, slice + kSide * kSide);
        source.Release(k);
    }
    EXPECT_EQ(reread, plain.values);
}

// An enhanced file of two stacks at the same positions (two echoes, say): two series.
TEST(MultiImage, EnhancedStacksAreSeriesOfTheirOwn)
{
    std::vector<uint16_t> words;
    for (int f = 0; f < 6; ++f) {
        // Odd frames get 1000 more, so the frames start at 0, 1010, 20, 1030, 40 and 1050 and the
        // two stacks cannot be mistaken for each other.
        const std::vector<uint16_t> frame = Image(kSide, 1000 * (f % 2) + 10 * f);
        words.insert(words.end(), frame.begin(), frame.end());
    }
    TempFolder folder;
    DicomSliceFields fields;
    fields.numberOfFrames = 6;
    fields.pixels = words;
    fields.extra = {{0x0020, 0x000E, "1.2.3.77"}};
    WriteSlice(folder.path(), "enhanced.dcm", fields);
    Edit(folder.file("enhanced.dcm"), [](DcmDataset& dataset) {
        // Orientation and spacing go once into the shared groups and hold for all the frames;
        // position and stack are given per frame.
        DcmItem* shared = NewItem(dataset, DCM_SharedFunctionalGroupsSequence);
        NewItem(*shared, DCM_PlaneOrientationSequence)->putAndInsertString(DCM_ImageOrientationPatient, kAxial);
        NewItem(*shared, DCM_PixelMeasuresSequence)->putAndInsertString(DCM_PixelSpacing, "0.8\\0.8");
        for (int f = 0; f < 6; ++f) {
            // Item f of this sequence describes frame f, so the items must be appended in frame
            // order. The integer division f / 2 puts frames 0 and 1 at z = 0, 2 and 3 at 3, 4 and
            // 5 at 6.
            DcmItem* frame = NewItem(dataset, DCM_PerFrameFunctionalGroupsSequence);
            NewItem(*frame, DCM_PlanePositionSequence)
                ->putAndInsertString(DCM_ImagePositionPatient, Position(0, 0, 3.0 * (f / 2)).c_str());
            NewItem(*frame, DCM_FrameContentSequence)->putAndInsertString(DCM_StackID, f % 2 == 0 ? "1" : "2");
        }
    });
    const SeriesCatalog catalog = DiscoverSeries(folder.path());
    ASSERT_EQ(catalog.series.size(), 2u);
    // Images are frame numbers counted from 0; the stacks alternate, so each series takes every
    // second frame.
    EXPECT_EQ(catalog.series[0].images, (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(catalog.series[1].images, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(catalog.series[1].orientation, "axial");
    EXPECT_EQ(LoadSeriesAt(folder.path()).status.code(), StatusCode::SeveralSeries);

    TempFolder twin;
    // The second stack's frames 1, 3 and 5, with the first values computed above.
    WriteTwin(twin.path(), {Image(kSide, 1010), Image(kSide, 1030), Image(kSide, 1050)},
              {Position(0, 0, 0), Position(0, 0, 3), Position(0, 0, 6)}, "0.8\\0.8");
    ExpectSameSeries(LoadSeriesAt(folder.path(), "2"), LoadSeriesAt(twin.path()));
}

// A multi-image file whose pixel data cannot hold its frames is refused before its memory is
// taken, loaded or streamed; unrefused, the missing frames were exported as zeros.
TEST(MultiImage, FramesThePixelDataCannotHoldAreRefused)
{
    struct Case {
        const char* name;
        DicomSliceFields fields;
        std::function<void(DcmDataset&)> edit;  // after writing; may be empty
        std::string why;
    };
    DicomSliceFields classic;
    classic.numberOfFrames = 3;
    classic.pixels = Image(kSide, 0);  // one frame's words
    classic.imagePosition = Position(0, 0, 0);
    classic.extra = {{0x0020, 0x0037, kAxial}, {0x0018, 0x0088, "2"}};
    DicomSliceFields declaringMany = classic;
    declaringMany.extra.push_back({0x0028, 0x0008, "20000"});
    DicomSliceFields rle = classic;
    rle.numberOfFrames = 2;
    rle.pixels = Image(kSide, 0);
    rle.pixels.insert(rle.pixels.end(), rle.pixels.begin(), rle.pixels.end());
    rle.encoding = DicomEncoding::RleLossless;
    const auto enhanced = [](DcmDataset& dataset) {
        DcmItem* shared = NewItem(dataset, DCM_SharedFunctionalGroupsSequence);
        NewItem(*shared, DCM_PlaneOrientationSequence)->putAndInsertString(DCM_ImageOrientationPatient, kAxial);
        for (int f = 0; f < 3; ++f) {
            DcmItem* frame = NewItem(dataset, DCM_PerFrameFunctionalGroupsSequence);
            NewItem(*frame, DCM_PlanePositionSequence)
                ->putAndInsertString(DCM_ImagePositionPatient, Position(0, 0, f).c_str());
        }
    };
    const Case cases[] = {
        {"classic frames: 3 declared, 1 held", classic, {}, "its pixel data holds 32 bytes, 96 needed for 3 frames"},
        {"classic frames: 20,000 declared",
         declaringMany,
         {},
         "its pixel data holds 32 bytes, 640000 needed for 20000 frames"},
        {"enhanced frames: 3 declared, 1 held", classic, enhanced,
         "its pixel data holds 32 bytes, 96 needed for 3 frames"},
        {"RLE frames: 3 declared, 2 in the offset table", rle,
         [](DcmDataset& dataset) { dataset.putAndInsertString(DCM_NumberOfFrames, "3"); },
         "its pixel data (RLE Lossless) cannot hold them: frame 3: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteSlice(folder.path(), "frames.dcm", c.fields);
        if (c.edit) {
            DcmFileFormat file;
            ASSERT_TRUE(file.loadFile(folder.file("frames.dcm").c_str()).good());
            file.loadAllDataIntoMemory();
            c.edit(*file.getDataset());
            ASSERT_TRUE(file.saveFile(folder.file("frames.dcm").c_str(), file.getDataset()->getOriginalXfer()).good());
        }
        for (const bool stream : {false, true}) {
            const LoadedSeries loaded = LoadSeriesAt(folder.path(), "", stream);
            EXPECT_EQ(loaded.status.code(), StatusCode::Unreadable);
            EXPECT_EQ(loaded.status.message().rfind(
                          "cannot load the series: frames.dcm cannot be read as images: " + c.why, 0),
                      0u)
                << loaded.status.message();
            EXPECT_EQ(loaded.depth, 0);
        }
    }
}

// An enhanced file whose frames turn (a sagittal frame among axial ones) splits as its plain
// twin does, by orientation; before, the sagittal frame was stacked among the axial ones.
TEST(MultiImage, EnhancedFramesSplitWhereTheirOrientationChanges)
{
    const char kSagittal[] = "0\\1\\0\\0\\0\\-1";
    std::vector<uint16_t> words;
    for (int f = 0; f < 4; ++f) {
        const std::vector<uint16_t> frame = Image(kSide, 10 * f);
        words.insert(words.end(), frame.begin(), frame.end());
    }
    TempFolder folder;
    DicomSliceFields fields;
    fields.numberOfFrames = 4;
    fields.pixels = words;
    fields.extra = {{0x0020, 0x000E, "1.2.3.78"}};
    WriteSlice(folder.path(), "enhanced.dcm", fields);
    Edit(folder.file("enhanced.dcm"), [&](DcmDataset& dataset) {
        DcmItem* shared = NewItem(dataset, DCM_SharedFunctionalGroupsSequence);
        NewItem(*shared, DCM_PixelMeasuresSequence)->putAndInsertString(DCM_PixelSpacing, "0.8\\0.8");
        const double z[4] = {0, 2, 0, 4};
        for (int f = 0; f < 4; ++f) {
            DcmItem* frame = NewItem(dataset, DCM_PerFrameFunctionalGroupsSequence);
            NewItem(*frame, DCM_PlanePositionSequence)
                ->putAndInsertString(DCM_ImagePositionPatient, Position(0, 0, z[f]).c_str());
            NewItem(*frame, DCM_PlaneOrientationSequence)
                ->putAndInsertString(DCM_ImageOrientationPatient, f == 2 ? kSagittal : kAxial);
        }
    });
    const SeriesCatalog catalog = DiscoverSeries(folder.path());
    ASSERT_EQ(catalog.series.size(), 2u);
    EXPECT_EQ(catalog.series[0].images, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(catalog.series[0].orientation, "axial");
    EXPECT_EQ(catalog.series[1].images, (std::vector<int32_t>{2}));
    EXPECT_EQ(catalog.series[1].orientation, "sagittal");

    TempFolder twin;
    WriteTwin(twin.path(), {Image(kSide, 0), Image(kSide, 10), Image(kSide, 30)},
              {Position(0, 0, 0), Position(0, 0, 2), Position(0, 0, 4)}, "0.8\\0.8");
    ExpectSameSeries(LoadSeriesAt(folder.path(), "1"), LoadSeriesAt(twin.path()));
}

// A Siemens mosaic: three 4 x 4 slices tiled into a 2 x 2 grid of an 8 x 8 image.
namespace {
// Two Siemens mosaics of three 4 x 4 tiles each (one series per mosaic, a time point each),
// mosaic1.dcm and mosaic2.dcm in folder; the tiles are returned.
std::vector<std::vector<uint16_t>> WriteMosaics(const TempFolder& folder)
{
    std::vector<std::vector<uint16_t>> tiles = {Image(kSide, 0), Image(kSide, 100), Image(kSide, 200)};
    std::vector<uint16_t> mosaic(64, 0);
    for (int t = 0; t < 3; ++t) {
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                mosaic[static_cast<size_t>((t / 2 * kSide + y) * 8 + t % 2 * kSide + x)] =
                    tiles[static_cast<size_t>(t)][static_cast<size_t>(y * kSide + x)];
        }
    }
    DicomSliceFields fields;
    fields.columns = 8;
    fields.rows = 8;
    fields.pixels = mosaic;
    fields.pixelSpacing = "1\\1";
    fields.imagePosition = Position(-10, -20, 30);
    fields.extra = {{0x0020, 0x0037, kAxial}, {0x0018, 0x0088, "2"}, {0x0008, 0x0008, "ORIGINAL\\PRIMARY\\M\\ND\\MOSAIC"}};
    for (const char* name : {"mosaic1.dcm", "mosaic2.dcm"})
        WriteSlice(folder.path(), name, fields);
    const std::vector<uint8_t> csa = WriteSiemensCsaHeader(
        {{"NumberOfImagesInMosaic", "US", 1, {"3"}}, {"SliceNormalVector", "FD", 3, {"0", "0", "1"}}});
    for (const char* name : {"mosaic1.dcm", "mosaic2.dcm"}) {
        Edit(folder.file(name), [&](DcmDataset& dataset) {
            dataset.putAndInsertString(DcmTag(0x0029, 0x0010, EVR_LO), "SIEMENS CSA HEADER");
            auto* info = new DcmOtherByteOtherWord(DcmTag(0x0029, 0x1010, EVR_OB));
            info->putUint8Array(csa.data(), static_cast<unsigned long>(csa.size()));
            dataset.insert(info, true);
        });
    }
    return tiles;
}
}  // namespace

TEST(MultiImage, AMosaicIsCutIntoItsSlicesAtTheirPositions)
{
    TempFolder folder;
    const std::vector<std::vector<uint16_t>> tiles = WriteMosaics(folder);
    // One series of two volumes, a mosaic each (a time point each).
    const SeriesCatalog catalog = DiscoverSeries(folder.path());
    ASSERT_EQ(catalog.series.size(), 1u);
    EXPECT_EQ(catalog.series[0].sliceCount(), 3);
    EXPECT_EQ(catalog.series[0].volumeCount(), 2);
    EXPECT_EQ(catalog.series[0].columns, kSide);
    const LoadedSeries unchosen = LoadSeriesAt(folder.path());
    EXPECT_EQ(unchosen.status.code(), StatusCode::SeveralVolumes);
    EXPECT_EQ(unchosen.status.message(), "series 1 holds 2 volumes");

    // The first tile's first pixel lies half the mosaic less a tile further along the row and
    // the column: 2 mm each here.
    TempFolder twin;
    WriteTwin(twin.path(), tiles, {Position(-8, -18, 30), Position(-8, -18, 32), Position(-8, -18, 34)}, "1\\1");
    ExpectSameSeries(LoadSeriesAt(folder.path(), "", false, 2), LoadSeriesAt(twin.path()));
}

// A mosaic whose pixel data is gone is refused by the same check as a file of one image,
// before the slices' memory is taken, in the load and in the scan.
TEST(MultiImage, AMosaicWithoutItsPixelDataIsRefusedBeforeItsSlicesAreRead)
{
    TempFolder folder;
    WriteMosaics(folder);
    Edit(folder.file("mosaic2.dcm"), [](DcmDataset& dataset) { delete dataset.remove(DCM_PixelData); });
    for (const bool scanned : {false, true}) {
        SCOPED_TRACE(scanned ? "scan" : "load");
        const LoadedSeries refused = LoadSeriesAt(folder.path(), "", scanned, 2);
        EXPECT_EQ(refused.status.code(), StatusCode::Unreadable);
        EXPECT_EQ(refused.status.message(),
                  "cannot load the series: the first file, mosaic2.dcm, declares 8 x 8 values, but it has no pixel data");
        EXPECT_EQ(refused.console.find("done..."), std::string::npos) << refused.console;
    }
}

// What says how far apart slices lie where positions cannot: one image is a series of depth
// 1, and frames without positions are stacked, each at Spacing Between Slices, else Slice
// Thickness, else 1 mm, with a warning for the frames always and for one image when 1 mm is
// assumed.
TEST(MultiImage, OneImageAndFramesWithoutPositionsTakeTheirPitchFromTheirAttributes)
{
    struct Case {
        const char* name;
        int frames;
        std::vector<ExtraAttribute> extra;
        double pitch;
        const char* warning;  // the console's first line; "" for none
    };
    const char kOneAt1[] = "warning: one slice without Spacing Between Slices or Slice Thickness: its z pitch is taken as 1 mm";
    const Case cases[] = {
        {"one image, spacing", 1, {{0x0018, 0x0088, "2.5"}, {0x0018, 0x0050, "3"}}, 2.5, ""},
        {"one image, thickness", 1, {{0x0018, 0x0050, "3"}}, 3.0, ""},
        {"one image, neither", 1, {{0x0018, 0x0050, "0"}}, 1.0, kOneAt1},
        {"frames, thickness", 3, {{0x0018, 0x0050, "3"}}, 3.0,
         "warning: the frames have no positions: stacked 3 mm apart (Slice Thickness)"},
        {"frames, neither", 3, {},  1.0,
         "warning: the frames have no positions, Spacing Between Slices or Slice Thickness: stacked 1 mm apart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        DicomSliceFields fields;
        fields.pixelSpacing = "0.5\\0.5";
        if (c.frames > 1)
            fields.numberOfFrames = c.frames;
        else
            fields.imagePosition = Position(0, 0, 7);
        for (int f = 0; f < c.frames; ++f) {
            const std::vector<uint16_t> frame = Image(kSide, 10 * f);
            fields.pixels.insert(fields.pixels.end(), frame.begin(), frame.end());
        }
        fields.extra = c.extra;
        fields.extra.push_back({0x0020, 0x0037, kAxial});
        WriteSlice(folder.path(), "image.dcm", fields);
        for (const bool scanned : {false, true}) {
            const LoadedSeries loaded = LoadSeriesAt(folder.path(), "", scanned);
            ASSERT_TRUE(loaded.status.ok()) << loaded.status.message();
            EXPECT_EQ(loaded.depth, c.frames);
            EXPECT_EQ(loaded.pitchZ, c.pitch);
            EXPECT_EQ(loaded.console.substr(0, loaded.console.find('\n')),
                      *c.warning != '\0' ? c.warning : "resolution 4 4 " + std::to_string(c.frames));
            std::vector<float> firstValues;
            for (int f = 0; f < c.frames && !scanned; ++f)
                firstValues.push_back(10.0f * f);
            if (!scanned)
                EXPECT_EQ(loaded.FirstValues(), firstValues);
        }
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
// In a child of 4 GiB: a folder holding a good series and a 1 KB file that declares 2^31 - 1
// frames is listed in little memory, the good series loads and the other is refused. Exits 0
// when all that holds.
void ListAFileOfCountlessFrames(const std::string& folder)
{
    LimitAddressSpace();
    const SeriesCatalog catalog = DiscoverSeries(folder, 2);
    const DiscoveredSeries* frames = ChooseSeries(catalog, "2.2");
    bool told = catalog.series.size() == 2 && frames != nullptr && frames->sliceCount() == 1;
    told = told && LoadSeriesAt(folder, "1.1").depth == 3;
    const LoadedSeries refused = LoadSeriesAt(folder, "2.2");
    told = told && refused.status.message() ==
                       "cannot load the series: frames.dcm cannot be read as images: Number of Frames is 2147483647";
    if (!told)
        std::fprintf(stderr, "\nlisted %zu series; the second load said: %s\n", catalog.series.size(),
                     refused.status.message().c_str());
    std::exit(told ? 0 : 1);
}

// In a child of 4 GiB: a file of one 512 x 512 frame that declares 20,000 (21 GB as floats)
// is refused for what its pixel data holds, before its memory is asked for. Exits 0 when so.
void LoadCountlessFramesOfAFewBytes(const std::string& folder)
{
    LimitAddressSpace();
    const LoadedSeries loaded = LoadSeriesAt(folder);
    const std::string why = "cannot load the series: frames.dcm cannot be read as images: its pixel data holds "
                            "524288 bytes, 10485760000 needed for 20000 frames";
    const bool told = loaded.status.code() == StatusCode::Unreadable && loaded.status.message() == why;
    if (!told)
        std::fprintf(stderr, "\nthe load said: %s\n", loaded.status.message().c_str());
    std::exit(told ? 0 : 1);
}
}  // namespace

TEST(MultiImage, FramesAFileCannotHoldAreRefusedBeforeTheirMemory)
{
    TempFolder folder;
    DicomSliceFields frames;
    frames.columns = 512;
    frames.rows = 512;
    frames.numberOfFrames = 20000;
    frames.pixels.assign(512 * 512, 7);
    frames.imagePosition = Position(0, 0, 0);
    frames.extra = {{0x0020, 0x0037, kAxial}, {0x0018, 0x0088, "1"}};
    WriteSlice(folder.path(), "frames.dcm", frames);
    EXPECT_EXIT(LoadCountlessFramesOfAFewBytes(folder.path()), ::testing::ExitedWithCode(0), "");
}

// Discovery keeps no entry per declared frame for a file whose layout refuses them: it took
// 2^31 of them, gigabytes, and ended the run with std::bad_alloc.
TEST(MultiImage, AFileDeclaringCountlessFramesIsListedInLittleMemory)
{
    TempFolder folder;
    DicomSliceFields series;
    series.extra = {{0x0020, 0x000E, "1.1"}};
    for (int k = 0; k < 3; ++k) {
        series.imagePosition = Position(0, 0, k);
        WriteSlice(folder.path(), std::to_string(k + 1) + ".dcm", series);
    }
    DicomSliceFields frames;
    frames.numberOfFrames = 2147483647;
    frames.extra = {{0x0020, 0x000E, "2.2"}};
    WriteSlice(folder.path(), "frames.dcm", frames);
    EXPECT_EXIT(ListAFileOfCountlessFrames(folder.path()), ::testing::ExitedWithCode(0), "");
}
#endif
