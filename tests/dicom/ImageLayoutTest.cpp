// Where each image of a file lies: enhanced multi-frame (stacks told apart by their keys),
// classic multi-frame, Siemens mosaics, single images, and damaged input refused. Expected
// positions are worked out apart from the code: by hand, or (the mosaic's first tile) with
// nibabel's MosaicWrapper on the same attributes.
#include "dicom/ImageLayout.h"
#include "SiemensCsaWriter.h"
#include "tests/support/TempFolder.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcvrobow.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
// Positions are sums of products and may round, so they get a tolerance. It is tight enough to
// tell a unit normal from the raw cross product of the mosaic's cosines: over 3 mm the two differ
// by about 4.6e-9 in y.
constexpr double kTolerance = 1e-9;

using Position = std::optional<std::vector<double>>;  // empty: no position expected

// A failed ASSERT leaves this helper and not the test that called it: the test is marked as failed
// but goes on with the attribute missing.
void Put(DcmItem& item, DcmTag tag, const std::string& value)
{
    ASSERT_TRUE(item.putAndInsertString(tag, value.c_str()).good()) << tag.getTagName();
}

void ExpectGood(const OFCondition& condition, const char* what)
{
    EXPECT_TRUE(condition.good()) << what << ": " << condition.text();
}

// Item number -2 asks DCMTK to append a new item, creating the sequence if it is absent. Calling
// this twice for one sequence therefore gives two items, which is how the per-frame items and the
// dimension pointers are lined up in order. The item belongs to its parent.
DcmItem* NewItem(DcmItem& parent, const DcmTagKey& sequence)
{
    DcmItem* item = nullptr;
    EXPECT_TRUE(parent.findOrCreateSequenceItem(DcmTag(sequence), item, -2).good());
    return item;
}

void ExpectPosition(const SlicePlacement& placement, const Position& expected, const std::string& where)
{
    // The assertion stops here when one side has a position and the other has none, so the lookups
    // below never read an empty optional. When none is expected, the numbers left in the placement
    // are not looked at.
    ASSERT_EQ(placement.hasPosition, expected.has_value()) << where;
    if (!expected)
        return;
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(placement.position[axis], (*expected)[axis], kTolerance) << where << " axis " << axis;
}

// The cosines are compared exactly, unlike positions: they are expected to be the numbers from the
// file, with no arithmetic on the way.
void ExpectOrientation(const SlicePlacement& placement, const std::optional<std::vector<double>>& expected,
                       const std::string& where)
{
    ASSERT_EQ(placement.hasOrientation, expected.has_value()) << where;
    if (!expected)
        return;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(placement.orientation[i], (*expected)[i]) << where << " cosine " << i;
}

// ---- Enhanced multi-frame ---------------------------------------------------------------

struct FrameFields {
    // An empty optional in this struct writes neither the attribute nor the sequence around it.
    // That is how a frame leaves a value to the shared groups.
    std::optional<std::string> position;     // Plane Position > Image Position (Patient)
    std::optional<std::string> orientation;  // Plane Orientation > Image Orientation (Patient)
    std::optional<std::string> spacing;      // Pixel Measures > Pixel Spacing
    std::optional<std::string> stackId;      // Frame Content's
    std::optional<Uint32> inStack;
    std::vector<Uint32> indices;  // Dimension Index Values; none written when empty
    std::optional<Uint32> temporal;
    std::optional<double> echoTime;  // MR Echo > Effective Echo Time
    std::optional<std::pair<std::string, std::string>> rescale;  // Pixel Value Transformation: slope, intercept
};

// Describes one enhanced file. The defaults give a consistent one; the count and the flags let a
// test contradict the frames, such as three frames under a Number of Frames of 4.
struct EnhancedFields {
    std::optional<std::string> numberOfFrames;  // as written; the frame count when empty
    bool writeNumberOfFrames = true;
    bool writePerFrame = true;
    bool writeShared = true;
    FrameFields shared;
    std::optional<std::vector<DcmTagKey>> dimensions;  // Dimension Index Pointers; no sequence when empty
    std::vector<FrameFields> frames;
};

// Fills one functional groups item. The shared item and the per-frame items nest their attributes
// in the same way, so both go through here.
void PutGroups(DcmItem& groups, const FrameFields& fields)
{
    if (fields.position)
        Put(*NewItem(groups, DCM_PlanePositionSequence), DCM_ImagePositionPatient, *fields.position);
    if (fields.orientation)
        Put(*NewItem(groups, DCM_PlaneOrientationSequence), DCM_ImageOrientationPatient, *fields.orientation);
    if (fields.spacing)
        Put(*NewItem(groups, DCM_PixelMeasuresSequence), DCM_PixelSpacing, *fields.spacing);
    // These four attributes share one Frame Content item. It is created once and then filled,
    // because another NewItem call would append a second item to the sequence.
    if (fields.stackId || fields.inStack || !fields.indices.empty() || fields.temporal) {
        DcmItem* content = NewItem(groups, DCM_FrameContentSequence);
        if (fields.stackId)
            Put(*content, DCM_StackID, *fields.stackId);
        if (fields.inStack)
            ExpectGood(content->putAndInsertUint32(DcmTag(DCM_InStackPositionNumber), *fields.inStack), "in-stack");
        if (!fields.indices.empty())
            ExpectGood(content->putAndInsertUint32Array(DcmTag(DCM_DimensionIndexValues), fields.indices.data(),
                                                        static_cast<unsigned long>(fields.indices.size())),
                       "indices");
        if (fields.temporal)
            ExpectGood(content->putAndInsertUint32(DcmTag(DCM_TemporalPositionIndex), *fields.temporal), "temporal");
    }
    if (fields.rescale) {
        DcmItem* values = NewItem(groups, DCM_PixelValueTransformationSequence);
        Put(*values, DCM_RescaleSlope, fields.rescale->first);
        Put(*values, DCM_RescaleIntercept, fields.rescale->second);
    }
    if (fields.echoTime)
        ExpectGood(
            NewItem(groups, DCM_MREchoSequence)->putAndInsertFloat64(DcmTag(DCM_EffectiveEchoTime), *fields.echoTime),
            "echo");
}

// Builds the dataset in memory with 4 rows and 6 columns, unequal so that a swap of the two shows.
// Frames are appended in the order of the vector, and that order is the frame number the tests
// use.
std::unique_ptr<DcmDataset> EnhancedDataset(const EnhancedFields& fields)
{
    auto dataset = std::make_unique<DcmDataset>();
    EXPECT_TRUE(dataset->putAndInsertUint16(DCM_Rows, 4).good());
    EXPECT_TRUE(dataset->putAndInsertUint16(DCM_Columns, 6).good());
    if (fields.writeNumberOfFrames)
        Put(*dataset, DCM_NumberOfFrames, fields.numberOfFrames.value_or(std::to_string(fields.frames.size())));
    // The order of these pointers gives the Dimension Index Values their meaning: the first index
    // of a frame belongs to the first pointer, and so on.
    if (fields.dimensions) {
        for (const DcmTagKey& pointer : *fields.dimensions)
            EXPECT_TRUE(NewItem(*dataset, DCM_DimensionIndexSequence)
                            ->putAndInsertTagKey(DcmTag(DCM_DimensionIndexPointer), pointer)
                            .good());
    }
    if (fields.writeShared)
        PutGroups(*NewItem(*dataset, DCM_SharedFunctionalGroupsSequence), fields.shared);
    if (fields.writePerFrame) {
        // An empty sequence when there is no frame.
        EXPECT_TRUE(dataset->insertEmptyElement(DcmTag(DCM_PerFrameFunctionalGroupsSequence)).good());
        for (const FrameFields& frame : fields.frames)
            PutGroups(*NewItem(*dataset, DCM_PerFrameFunctionalGroupsSequence), frame);
    }
    return dataset;
}

// ---- Siemens mosaic ---------------------------------------------------------------------
// Built like Siemens' diffusion mosaics (nibabel's siemens_dwi test files), smaller: 3 slices
// of 4 columns by 6 rows in a grid of 2 x 2 tiles, so 8 columns by 12 rows; rows and columns
// apart by different distances, so that a swap shows.

const std::vector<double> kMosaicOrientation = {1, 0, 0, 0, 0.999986, -0.005236};

// The defaults describe a mosaic that lacks just its image count. A test has to supply that
// through the CSA header or the (0019,100A) element, or the layout is refused.
struct MosaicFields {
    std::optional<std::string> imageType = std::string("ORIGINAL\\PRIMARY\\DIFFUSION\\NONE\\ND\\MOSAIC");
    int columns = 8;
    int rows = 12;
    std::optional<std::string> numberOfFrames;
    std::optional<std::string> position = std::string("-805\\-825.019119\\-75.097641");
    std::optional<std::string> orientation = std::string("1\\0\\0\\0\\0.999986\\-0.005236");
    std::optional<std::string> pixelSpacing = std::string("2.5\\1.25");  // between rows, between columns
    std::optional<std::string> spacingBetweenSlices = std::string("3");
    std::optional<std::string> sliceThickness = std::string("2.5");
    // The CSA Image Header Info's bytes under "SIEMENS CSA HEADER"; none when empty.
    std::optional<std::vector<uint8_t>> csa;
    DcmEVR csaVr = EVR_OB;
    // The block the creator reserves: the creator's name goes to (0029,00bb) and its data to
    // (0029,bbxx). Block 0x10 puts the header at (0029,1010), block 0x11 at (0029,1110).
    Uint16 csaBlock = 0x10;
    std::optional<Uint16> mrHeaderCount;  // (0019,100A) under "SIEMENS MR HEADER"
};

// Makes the CSA header bytes. The elements around the count make the reader walk past entries it
// doesn't need. An empty count leaves that element out altogether, which is different from a count
// of 0.
std::vector<uint8_t> MosaicCsa(const std::string& count,
                               std::vector<std::string> normal = {"0.00000000", "0.00523632", "0.99998629"})
{
    std::vector<CsaElementFields> elements = {
        {"EchoLinePosition", "IS", 1, {"64      "}},
        {"AcquisitionMatrixText", "SH", 1, {"4p*6"}},
        {"SliceNormalVector", "FD", 3, std::move(normal)},
        {"B_value", "IS", 1, {"1000    "}},
    };
    // Index 2 puts the count between the matrix text and the normal, so it is neither the first
    // element nor the last.
    if (!count.empty())
        elements.insert(elements.begin() + 2, CsaElementFields{"NumberOfImagesInMosaic", "US", 1, {count}});
    return WriteSiemensCsaHeader(elements);
}

std::unique_ptr<DcmDataset> MosaicDataset(const MosaicFields& fields)
{
    auto dataset = std::make_unique<DcmDataset>();
    EXPECT_TRUE(dataset->putAndInsertUint16(DCM_Rows, static_cast<Uint16>(fields.rows)).good());
    EXPECT_TRUE(dataset->putAndInsertUint16(DCM_Columns, static_cast<Uint16>(fields.columns)).good());
    // The table points at the optionals instead of copying them. In the loop *value is the
    // optional and **value its string, and an empty one leaves the attribute out.
    const std::pair<DcmTagKey, const std::optional<std::string>*> strings[] = {
        {DCM_ImageType, &fields.imageType},           {DCM_NumberOfFrames, &fields.numberOfFrames},
        {DCM_ImagePositionPatient, &fields.position}, {DCM_ImageOrientationPatient, &fields.orientation},
        {DCM_PixelSpacing, &fields.pixelSpacing},     {DCM_SpacingBetweenSlices, &fields.spacingBetweenSlices},
        {DCM_SliceThickness, &fields.sliceThickness},
    };
    for (const auto& [key, value] : strings)
        if (*value)
            Put(*dataset, key, **value);
    if (fields.mrHeaderCount) {
        Put(*dataset, DcmTag(0x0019, 0x0010, EVR_LO), "SIEMENS MR HEADER");
        EXPECT_TRUE(dataset->putAndInsertUint16(DcmTag(0x0019, 0x100A, EVR_US), *fields.mrHeaderCount).good());
    }
    if (fields.csa) {
        Put(*dataset, DcmTag(0x0029, fields.csaBlock, EVR_LO), "SIEMENS CSA HEADER");
        // Built by hand so that the element carries the VR the test asks for, OB or UN. The
        // dataset owns the element once the insert succeeds.
        auto* info = new DcmOtherByteOtherWord(
            DcmTag(0x0029, static_cast<Uint16>(fields.csaBlock << 8 | 0x10), DcmVR(fields.csaVr)));
        ExpectGood(info->putUint8Array(fields.csa->data(), static_cast<unsigned long>(fields.csa->size())), "CSA");
        ExpectGood(dataset->insert(info, true), "CSA");
    }
    return dataset;
}

// The tiles' first pixels for the attributes above. The first tile's is nibabel's
// MosaicWrapper.image_position for them: Image Position + row * 1.25 * (8 - 4) / 2 +
// column * 2.5 * (12 - 6) / 2. The others follow 3 mm (Spacing Between Slices) apart along
// the unit CSA normal (0, 0.00523632, 0.99998629), or along row x column without it.
const std::vector<double> kFirstTile = {-802.5, -817.519224, -75.136911};
// Tile 1 is the first tile plus 3 * (0, 0.00523632, 0.99998629): y goes from -817.519224 to
// -817.50351504, z from -75.136911 to -72.13695213. Tile 2 adds the same step again.
const std::vector<Position> kTilesAlongCsaNormal = {
    kFirstTile,
    std::vector<double>{-802.5, -817.503515039994, -72.13695212885267},
    std::vector<double>{-802.5, -817.48780607998799, -69.136993257705342},
};
// Row x column is (0, 0.005236, 0.999986), slightly shorter than 1, and is scaled to unit length
// before the 3 mm step. The result differs from the CSA normal's by about 1e-6 in y, enough to
// show which normal was used.
const std::vector<Position> kTilesAlongRowCrossColumn = {
    kFirstTile,
    std::vector<double>{-802.5, -817.50351599541239, -72.136952123849881},
    std::vector<double>{-802.5, -817.48780799082488, -69.136993247699763},
};
const std::vector<Position> kTilesByThickness = {
    // 2.5 mm apart along the CSA normal
    kFirstTile,
    std::vector<double>{-802.5, -817.50613319999502, -72.636945274043896},
    std::vector<double>{-802.5, -817.49304239999003, -70.136979548087794},
};

// Three images need a grid of 2 x 2, so the 8 x 12 mosaic splits into tiles of 4 x 6 and the
// fourth place stays unused. It must not become an image, which the size check covers. Mosaic
// tiles carry no stack key.
void ExpectMosaic(const ImageLayout& layout, const std::vector<Position>& tiles, const std::string& where)
{
    EXPECT_EQ(layout.kind, ImageLayoutKind::Mosaic) << where;
    EXPECT_EQ(layout.columns, 4) << where;
    EXPECT_EQ(layout.rows, 6) << where;
    EXPECT_EQ(layout.tilesPerRow, 2) << where;
    ASSERT_EQ(layout.images.size(), tiles.size()) << where;
    for (size_t k = 0; k < tiles.size(); ++k) {
        ExpectPosition(layout.images[k].placement, tiles[k], where + ", tile " + std::to_string(k));
        ExpectOrientation(layout.images[k].placement, kMosaicOrientation, where + ", tile " + std::to_string(k));
        EXPECT_EQ(layout.images[k].stack, "") << where;
    }
}
}  // namespace

// Both stacks have the same three positions, so position alone can't separate them. The key names
// the stack and leaves out the in-stack position; with it, the six frames would fall into six
// stacks of one image.
TEST(ImageLayout, EnhancedFramesOfTwoStacksAtTheSamePositionsGetTheirStacksKeys)
{
    EnhancedFields fields;
    fields.shared.orientation = "0.6\\0.8\\0\\0\\0\\-1";
    fields.shared.spacing = "0.5\\0.75";
    fields.dimensions = std::vector<DcmTagKey>{DCM_StackID, DCM_InStackPositionNumber};
    auto frame = [](const char* stack, Uint32 inStack, const char* position) {
        FrameFields f;
        f.stackId = stack;
        f.inStack = inStack;
        // The stack's dimension index is taken from its ID, so the ID given to this helper must be
        // a number.
        f.indices = {static_cast<Uint32>(std::stoi(stack)), inStack};
        f.position = position;
        return f;
    };
    // Interleaved, as scanners write them: both stacks at each position in turn.
    fields.frames = {frame("1", 1, "10\\-20\\30"),  frame("2", 1, "10\\-20\\30"), frame("1", 2, "8\\-18.5\\30"),
                     frame("2", 2, "8\\-18.5\\30"), frame("1", 3, "6\\-17\\30"),  frame("2", 3, "6\\-17\\30")};
    const auto dataset = EnhancedDataset(fields);
    ImageLayout layout;
    const Status read = ReadImageLayout(*dataset, layout);
    ASSERT_TRUE(read.ok()) << read.message();

    EXPECT_EQ(layout.kind, ImageLayoutKind::EnhancedFrames);
    EXPECT_EQ(layout.columns, 6);
    EXPECT_EQ(layout.rows, 4);
    // Zero outside mosaics, where there is no grid to cut.
    EXPECT_EQ(layout.tilesPerRow, 0);
    EXPECT_TRUE(layout.hasPixelSpacing);
    EXPECT_EQ(layout.pixelSpacing[0], 0.5);
    EXPECT_EQ(layout.pixelSpacing[1], 0.75);
    EXPECT_TRUE(layout.sameSpacing);
    const struct {
        const char* stack;
        std::vector<double> position;
    } expected[] = {{"stack=1", {10, -20, 30}},  {"stack=2", {10, -20, 30}}, {"stack=1", {8, -18.5, 30}},
                    {"stack=2", {8, -18.5, 30}}, {"stack=1", {6, -17, 30}},  {"stack=2", {6, -17, 30}}};
    ASSERT_EQ(layout.images.size(), std::size(expected));
    // Images keep the file's frame order, so the stacks stay interleaved here. Sorting them into
    // volumes by key is left to whoever uses the layout.
    for (size_t k = 0; k < layout.images.size(); ++k) {
        const std::string where = "frame " + std::to_string(k);
        EXPECT_EQ(layout.images[k].stack, expected[k].stack) << where;
        ExpectPosition(layout.images[k].placement, expected[k].position, where);
        ExpectOrientation(layout.images[k].placement, std::vector<double>{0.6, 0.8, 0, 0, 0, -1}, where);
    }
}

// The key is built from up to three kinds of part, joined by semicolons: the stack ID or other
// dimension indices, the temporal index and the echo time. Dimensions that merely count along a
// stack are left out. All frames here lie at one position, so the keys alone differ.
TEST(ImageLayout, EnhancedStackKeysNameWhatTellsStacksApart)
{
    const DcmTagKey bValue(0x0018, 0x9087);  // Diffusion b-value
    auto frame = [](std::vector<Uint32> indices, std::optional<Uint32> temporal = std::nullopt,
                    std::optional<double> echo = std::nullopt, std::optional<std::string> stack = std::nullopt) {
        FrameFields f;
        f.position = "0\\0\\0";
        f.indices = std::move(indices);
        f.temporal = temporal;
        f.echoTime = echo;
        f.stackId = std::move(stack);
        return f;
    };
    struct Case {
        const char* name;
        EnhancedFields fields;
        std::vector<std::string> keys;
    };
    std::vector<Case> cases;
    {
        Case c{"b-value dimension beside the in-stack position", {}, {}};
        // The first index is the in-stack position and the second the b-value's. {1, 1} and {2, 1}
        // therefore share the key (0018,9087)=1. The key holds the index and not the b-value
        // itself.
        c.fields.dimensions = std::vector<DcmTagKey>{DCM_InStackPositionNumber, bValue};
        c.fields.frames = {frame({1, 1}), frame({2, 1}), frame({1, 2}), frame({2, 2})};
        c.keys = {"(0018,9087)=1", "(0018,9087)=1", "(0018,9087)=2", "(0018,9087)=2"};
        cases.push_back(std::move(c));
    }
    {
        Case c{"position and temporal dimensions, with the temporal index", {}, {}};
        // Image Position counts along the stack and is dropped, while the temporal dimension
        // stays. The temporal index from Frame Content is added as well, so the same number
        // appears twice; that is harmless, as the key serves to compare frames.
        c.fields.dimensions = std::vector<DcmTagKey>{DCM_TemporalPositionIndex, DCM_ImagePositionPatient};
        c.fields.frames = {frame({1, 1}, 1), frame({1, 2}, 1), frame({2, 1}, 2), frame({2, 2}, 2)};
        c.keys = {"(0020,9128)=1;temporal=1", "(0020,9128)=1;temporal=1", "(0020,9128)=2;temporal=2",
                  "(0020,9128)=2;temporal=2"};
        cases.push_back(std::move(c));
    }
    {
        Case c{"no Dimension Index Sequence: temporal index and echo time", {}, {}};
        // Index values mean nothing without the pointers that name their dimensions, so they are
        // ignored here. Frames 0 and 1 share temporal index 1 and are told apart by echo time
        // alone.
        c.fields.frames = {frame({1, 1}, 1, 4.92), frame({1, 2}, 1, 7.38), frame({2, 1}, 2, 4.92)};
        c.keys = {"temporal=1;echo=4.92", "temporal=1;echo=7.38", "temporal=2;echo=4.92"};
        cases.push_back(std::move(c));
    }
    {
        Case c{"dimension values that do not match the dimensions are left out", {}, {}};
        c.fields.dimensions = std::vector<DcmTagKey>{DCM_StackID, DCM_InStackPositionNumber};
        // Three values against two pointers can't be matched up, so the values are dropped and the
        // file is still accepted. The stack ID is read from Frame Content and survives.
        c.fields.frames = {frame({1, 1, 1}, std::nullopt, std::nullopt, "A"),
                           frame({1, 2, 1}, std::nullopt, std::nullopt, "A"),
                           frame({1, 1}, std::nullopt, std::nullopt, "B")};
        c.keys = {"stack=A", "stack=A", "stack=B"};
        cases.push_back(std::move(c));
    }
    {
        Case c{"stack ID stripped, echo time from the shared groups", {}, {}};
        c.fields.shared.echoTime = 80.0;
        // Spaces around the ID are padding, so " 7 " and "7" must give the same stack. The first
        // frame has no echo time and takes the shared 80; the second one's own 12.5 comes first.
        c.fields.frames = {frame({}, std::nullopt, std::nullopt, " 7 "), frame({}, std::nullopt, 12.5, "7")};
        c.keys = {"stack=7;echo=80", "stack=7;echo=12.5"};
        cases.push_back(std::move(c));
    }
    {
        Case c{"nothing that tells stacks apart", {}, {}};
        // An empty key is a valid result: the frames then all belong to one unnamed stack.
        c.fields.frames = {frame({}), frame({})};
        c.keys = {"", ""};
        cases.push_back(std::move(c));
    }
    for (const Case& c : cases) {
        const auto dataset = EnhancedDataset(c.fields);
        ImageLayout layout;
        const Status read = ReadImageLayout(*dataset, layout);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.message();
        ASSERT_EQ(layout.images.size(), c.keys.size()) << c.name;
        for (size_t k = 0; k < c.keys.size(); ++k)
            EXPECT_EQ(layout.images[k].stack, c.keys[k]) << c.name << ", frame " << k;
    }
}

// Attributes are looked up one by one: a frame may take its position from its own groups and its
// orientation from the shared ones. A value the frame does have but that can't be used counts as
// missing and does not fall back to the shared value, since that would place the image somewhere
// the file never said.
TEST(ImageLayout, EnhancedFramesTakeTheirOwnGroupsBeforeTheSharedOnes)
{
    EnhancedFields fields;
    fields.shared.orientation = "1\\0\\0\\0\\1\\0";
    fields.shared.spacing = "0.5\\0.5";
    fields.shared.position = "1\\2\\3";
    FrameFields own;
    own.position = "-4.5\\7.25\\100";
    own.orientation = "0\\1\\0\\0\\0\\-1";
    FrameFields sharedOnly;
    FrameFields otherSpacing;
    otherSpacing.position = "0\\0\\9";
    otherSpacing.spacing = "0.5\\0.6";
    // Both values are written but not finite, so the frame ends with neither position nor
    // orientation, although the shared groups have good ones.
    FrameFields notFinite;
    notFinite.position = "nan\\0\\0";
    notFinite.orientation = "1\\0\\0\\0\\inf\\0";
    FrameFields tooShort;
    tooShort.position = "1\\2";
    tooShort.orientation = "1\\0\\0\\0\\1";
    FrameFields overflowing;
    // 1e999 is past the largest double. The position is lost, while the orientation, which this
    // frame does not write, still comes from the shared groups.
    overflowing.position = "1e999\\0\\0";
    fields.frames = {own, sharedOnly, otherSpacing, notFinite, tooShort, overflowing};
    const auto dataset = EnhancedDataset(fields);
    ImageLayout layout;
    const Status read = ReadImageLayout(*dataset, layout);
    ASSERT_TRUE(read.ok()) << read.message();

    const std::vector<double> shared = {1, 0, 0, 0, 1, 0};
    const struct {
        Position position;
        std::optional<std::vector<double>> orientation;
    } expected[] = {
        {std::vector<double>{-4.5, 7.25, 100}, std::vector<double>{0, 1, 0, 0, 0, -1}},
        {std::vector<double>{1, 2, 3}, shared},
        {std::vector<double>{0, 0, 9}, shared},
        {std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt},
        {std::nullopt, shared},
    };
    ASSERT_EQ(layout.images.size(), std::size(expected));
    for (size_t k = 0; k < layout.images.size(); ++k) {
        ExpectPosition(layout.images[k].placement, expected[k].position, "frame " + std::to_string(k));
        ExpectOrientation(layout.images[k].placement, expected[k].orientation, "frame " + std::to_string(k));
    }
    // The layout holds one spacing for the whole file, here the first frame's, and sameSpacing
    // tells whether the others agree with it. A caller has to check that flag before using the
    // spacing for all frames.
    EXPECT_TRUE(layout.hasPixelSpacing);
    EXPECT_EQ(layout.pixelSpacing[0], 0.5);
    EXPECT_EQ(layout.pixelSpacing[1], 0.5);
    EXPECT_FALSE(layout.sameSpacing);  // frame 2's is 0.5 by 0.6
}

// Without Number of Frames the per-frame items give the count, here 3. No frame has a spacing, so
// hasPixelSpacing is false, yet sameSpacing stays true because nothing disagrees.
TEST(ImageLayout, EnhancedFramesWithoutNumberOfFramesAreTheirItems)
{
    EnhancedFields fields;
    fields.writeNumberOfFrames = false;
    for (const char* z : {"0", "-1.5", "-3"}) {
        FrameFields frame;
        frame.position = std::string("7\\8\\") + z;
        fields.frames.push_back(frame);
    }
    const auto dataset = EnhancedDataset(fields);
    ImageLayout layout;
    const Status read = ReadImageLayout(*dataset, layout);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(layout.kind, ImageLayoutKind::EnhancedFrames);
    EXPECT_FALSE(layout.hasPixelSpacing);
    EXPECT_TRUE(layout.sameSpacing);
    ASSERT_EQ(layout.images.size(), 3u);
    ExpectPosition(layout.images[0].placement, std::vector<double>{7, 8, 0}, "frame 0");
    ExpectPosition(layout.images[1].placement, std::vector<double>{7, 8, -1.5}, "frame 1");
    ExpectPosition(layout.images[2].placement, std::vector<double>{7, 8, -3}, "frame 2");
}

// Classic frames share one position and orientation, so frame k lies at the position plus k times
// the spacing along the normal. The cases walk through the fallbacks for the spacing and for the
// normal, and what is left without a position when there is none.
TEST(ImageLayout, ClassicFramesLieAlongTheSliceNormal)
{
    struct Case {
        const char* name;
        std::vector<std::pair<DcmTagKey, std::string>> attributes;
        std::vector<Position> positions;
    };
    // Row (0.6, 0.8, 0) and column (0, 0, -1): the normal is (-0.8, 0.6, 0).
    const std::pair<DcmTagKey, std::string> oblique = {DCM_ImageOrientationPatient, "0.6\\0.8\\0\\0\\0\\-1"};
    const std::pair<DcmTagKey, std::string> position = {DCM_ImagePositionPatient, "10\\-20\\30"};
    // 2.5 * (-0.8, 0.6, 0) is (-2, 1.5, 0), so the frames go from (10, -20, 30) to (8, -18.5, 30)
    // and (6, -17, 30). With 1.5 below the step is (-1.2, 0.9, 0).
    const std::vector<Position> byTwoAndAHalf = {std::vector<double>{10, -20, 30}, std::vector<double>{8, -18.5, 30},
                                                 std::vector<double>{6, -17, 30}};
    const std::vector<Position> byOneAndAHalf = {std::vector<double>{10, -20, 30}, std::vector<double>{8.8, -19.1, 30},
                                                 std::vector<double>{7.6, -18.2, 30}};
    // A spacing of 0 or below counts as absent, so Slice Thickness takes over. Parallel row and
    // column cosines have a zero cross product, and the z axis stands in for it. In the last case
    // 1e308 + 1e308 overflows to infinity, so the later frames get no position while the first
    // keeps its own.
    const Case cases[] = {
        {"Spacing Between Slices before Slice Thickness",
         {oblique, position, {DCM_SpacingBetweenSlices, "2.5"}, {DCM_SliceThickness, "1.5"}},
         byTwoAndAHalf},
        {"Slice Thickness alone", {oblique, position, {DCM_SliceThickness, "1.5"}}, byOneAndAHalf},
        {"Spacing Between Slices of 0",
         {oblique, position, {DCM_SpacingBetweenSlices, "0"}, {DCM_SliceThickness, "1.5"}},
         byOneAndAHalf},
        {"negative Spacing Between Slices",
         {oblique, position, {DCM_SpacingBetweenSlices, "-2.5"}, {DCM_SliceThickness, "1.5"}},
         byOneAndAHalf},
        {"no spacing: only the first frame has a position",
         {oblique, position},
         {std::vector<double>{10, -20, 30}, std::nullopt, std::nullopt}},
        {"no orientation: along the z axis",
         {position, {DCM_SpacingBetweenSlices, "2.5"}},
         {std::vector<double>{10, -20, 30}, std::vector<double>{10, -20, 32.5}, std::vector<double>{10, -20, 35}}},
        {"an orientation without a normal: along the z axis",
         {{DCM_ImageOrientationPatient, "1\\0\\0\\1\\0\\0"}, position, {DCM_SpacingBetweenSlices, "2.5"}},
         {std::vector<double>{10, -20, 30}, std::vector<double>{10, -20, 32.5}, std::vector<double>{10, -20, 35}}},
        {"no position", {oblique, {DCM_SpacingBetweenSlices, "2.5"}}, {std::nullopt, std::nullopt, std::nullopt}},
        {"positions past the largest double",
         {{DCM_ImageOrientationPatient, "0\\1\\0\\0\\0\\1"},
          {DCM_ImagePositionPatient, "1e308\\0\\0"},
          {DCM_SpacingBetweenSlices, "1e308"}},
         {std::vector<double>{1e308, 0, 0}, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        DcmDataset dataset;
        ASSERT_TRUE(dataset.putAndInsertUint16(DCM_Rows, 4).good());
        ASSERT_TRUE(dataset.putAndInsertUint16(DCM_Columns, 4).good());
        Put(dataset, DCM_NumberOfFrames, "3");
        Put(dataset, DCM_PixelSpacing, "0.7\\0.9");
        for (const auto& [key, value] : c.attributes)
            Put(dataset, key, value);
        ImageLayout layout;
        const Status read = ReadImageLayout(dataset, layout);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.message();
        EXPECT_EQ(layout.kind, ImageLayoutKind::ClassicFrames) << c.name;
        EXPECT_EQ(layout.pixelSpacing[0], 0.7) << c.name;
        EXPECT_EQ(layout.pixelSpacing[1], 0.9) << c.name;
        ASSERT_EQ(layout.images.size(), c.positions.size()) << c.name;
        for (size_t k = 0; k < c.positions.size(); ++k) {
            ExpectPosition(layout.images[k].placement, c.positions[k],
                           std::string(c.name) + ", frame " + std::to_string(k));
            // This relies on the table: a case that has an orientation must list it first. The
            // orientation without a normal is still reported, because it is unusable just for the
            // direction of the step.
            EXPECT_EQ(layout.images[k].placement.hasOrientation,
                      c.attributes.front().first == DCM_ImageOrientationPatient)
                << c.name;
            EXPECT_EQ(layout.images[k].stack, "") << c.name;
        }
    }
}

// One frame is treated like none stated: the kind is Single, not ClassicFrames. A missing or
// unusable position or spacing doesn't refuse the image; it is reported as absent and the rest of
// the layout stands.
TEST(ImageLayout, ASingleImageIsPlacedByItsOwnAttributes)
{
    struct Case {
        const char* name;
        std::optional<std::string> numberOfFrames;
        std::optional<std::string> position;
        std::optional<std::string> spacing;
        Position expected;
        bool hasSpacing;
    };
    // A spacing needs two values above 0. Both "0\0.6" and the lone "0.8" give hasPixelSpacing
    // false, without filling in the other value.
    const Case cases[] = {
        {"no Number of Frames", std::nullopt, "1.5\\-2\\3.25", "0.8\\0.6", std::vector<double>{1.5, -2, 3.25}, true},
        {"one frame", "1", "1.5\\-2\\3.25", "0.8\\0.6", std::vector<double>{1.5, -2, 3.25}, true},
        {"no position", std::nullopt, std::nullopt, "0.8\\0.6", std::nullopt, true},
        {"a position that is not a number", std::nullopt, "nan\\0\\0", "0.8\\0.6", std::nullopt, true},
        {"a spacing of 0", std::nullopt, "1.5\\-2\\3.25", "0\\0.6", std::vector<double>{1.5, -2, 3.25}, false},
        {"one spacing value", std::nullopt, "1.5\\-2\\3.25", "0.8", std::vector<double>{1.5, -2, 3.25}, false},
    };
    for (const Case& c : cases) {
        DcmDataset dataset;
        ASSERT_TRUE(dataset.putAndInsertUint16(DCM_Rows, 3).good());
        ASSERT_TRUE(dataset.putAndInsertUint16(DCM_Columns, 5).good());
        Put(dataset, DCM_ImageOrientationPatient, "0\\1\\0\\0\\0\\-1");
        if (c.numberOfFrames)
            Put(dataset, DCM_NumberOfFrames, *c.numberOfFrames);
        if (c.position)
            Put(dataset, DCM_ImagePositionPatient, *c.position);
        if (c.spacing)
            Put(dataset, DCM_PixelSpacing, *c.spacing);
        ImageLayout layout;
        const Status read = ReadImageLayout(dataset, layout);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.message();
        EXPECT_EQ(layout.kind, ImageLayoutKind::Single) << c.name;
        EXPECT_EQ(layout.columns, 5) << c.name;
        EXPECT_EQ(layout.rows, 3) << c.name;
        EXPECT_EQ(layout.tilesPerRow, 0) << c.name;
        EXPECT_EQ(layout.hasPixelSpacing, c.hasSpacing) << c.name;
        if (c.hasSpacing) {
            EXPECT_EQ(layout.pixelSpacing[0], 0.8) << c.name;
            EXPECT_EQ(layout.pixelSpacing[1], 0.6) << c.name;
        }
        ASSERT_EQ(layout.images.size(), 1u) << c.name;
        ExpectPosition(layout.images[0].placement, c.expected, c.name);
        ExpectOrientation(layout.images[0].placement, std::vector<double>{0, 1, 0, 0, 0, -1}, c.name);
        EXPECT_EQ(layout.images[0].stack, "") << c.name;
    }
}

// The mosaic needs a count, a first-tile position and a step. The cases take these away or move
// them one at a time to show which source comes first: the CSA header's count and normal, then
// (0019,100A) and row x column.
TEST(ImageLayout, MosaicTilesLieWhereTheCsaHeaderAndTheGeometryPutThem)
{
    struct Case {
        const char* name;
        // Applied to fields that already hold a good CSA header with a count of 3, so a case
        // states just what it changes.
        std::function<void(MosaicFields&)> edit;
        std::vector<Position> tiles;
    };
    const std::vector<Position> firstOnly = {kFirstTile, std::nullopt, std::nullopt};
    // Image Position belongs to the corner of the whole mosaic, and moving from there to the first
    // tile takes the pixel spacing. Without either of the two, no tile can be placed, but the
    // tiles can still be cut out.
    const std::vector<Position> none = {std::nullopt, std::nullopt, std::nullopt};
    const Case cases[] = {
        {"CSA header as OB", [](MosaicFields&) {}, kTilesAlongCsaNormal},
        {"CSA header as UN", [](MosaicFields& f) { f.csaVr = EVR_UN; }, kTilesAlongCsaNormal},
        {"CSA header in the creator's second block, another creator's blob in the first",
         [](MosaicFields& f) {
             f.csaBlock = 0x11;
             f.mrHeaderCount = 3;
         },
         kTilesAlongCsaNormal},
        {"count from (0019,100A) as well, the CSA header's first", [](MosaicFields& f) { f.mrHeaderCount = 9; },
         kTilesAlongCsaNormal},
        {"count from (0019,100A) alone, no CSA header",
         [](MosaicFields& f) {
             // This element gives a count but no normal, so the tiles follow row x column.
             f.csa.reset();
             f.mrHeaderCount = 3;
         },
         kTilesAlongRowCrossColumn},
        {"CSA header without a count, (0019,100A) gives it",
         [](MosaicFields& f) {
             f.csa = MosaicCsa("");
             f.mrHeaderCount = 3;
         },
         kTilesAlongCsaNormal},
        {"CSA header without a normal",
         [](MosaicFields& f) {
             f.csa = WriteSiemensCsaHeader({{"NumberOfImagesInMosaic", "US", 1, {"3"}}});
         },
         kTilesAlongRowCrossColumn},
        {"a CSA header of another form is passed over",
         [](MosaicFields& f) {
             // These bytes do not begin with SV10, so they are taken for another kind of header
             // and not for a damaged one. The count then comes from (0019,100A). A header that
             // does begin with SV10 and is broken refuses the file instead.
             f.csa = std::vector<uint8_t>{'C', 'S', 'A', '1', 0, 0, 0, 0};
             f.mrHeaderCount = 3;
         },
         kTilesAlongRowCrossColumn},
        {"Slice Thickness without Spacing Between Slices", [](MosaicFields& f) { f.spacingBetweenSlices.reset(); },
         kTilesByThickness},
        {"neither spacing: the first tile alone",
         [](MosaicFields& f) {
             f.spacingBetweenSlices.reset();
             f.sliceThickness.reset();
         },
         firstOnly},
        {"no Image Position", [](MosaicFields& f) { f.position.reset(); }, none},
        {"no Pixel Spacing", [](MosaicFields& f) { f.pixelSpacing.reset(); }, none},
    };
    for (const Case& c : cases) {
        MosaicFields fields;
        fields.csa = MosaicCsa("3");
        c.edit(fields);
        auto dataset = MosaicDataset(fields);
        // Puts another creator's data where the CSA header usually lies. It begins with SV10 too
        // and claims 0x7FFFFFFF elements, so a reader that went to (0029,1010) without looking up
        // the creator would meet a damaged header.
        if (fields.csaBlock == 0x11) {
            Put(*dataset, DcmTag(0x0029, 0x0010, EVR_LO), "SIEMENS MEDCOM HEADER2");
            const std::vector<uint8_t> decoy = {'S', 'V', '1', '0', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
            ASSERT_TRUE(
                dataset->putAndInsertUint8Array(DcmTag(0x0029, 0x1010, EVR_OB), decoy.data(), decoy.size()).good());
        }
        ImageLayout layout;
        const Status read = ReadImageLayout(*dataset, layout);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.message();
        ExpectMosaic(layout, c.tiles, c.name);
        EXPECT_EQ(layout.hasPixelSpacing, fields.pixelSpacing.has_value()) << c.name;
        // Entry 0 is the distance between rows and entry 1 the distance between columns, in the
        // order of Pixel Spacing. The unequal values catch a swap.
        if (layout.hasPixelSpacing) {
            EXPECT_EQ(layout.pixelSpacing[0], 2.5) << c.name;
            EXPECT_EQ(layout.pixelSpacing[1], 1.25) << c.name;
        }
    }
}

// Through files: implicit VR gives the CSA header the dictionary's OB and leaves the unknown
// (0019,100A) as bare bytes; explicit VR keeps what was written.
TEST(ImageLayout, MosaicReadFromAFileInEitherLittleEndianSyntax)
{
    struct Case {
        const char* name;
        E_TransferSyntax syntax;
        bool csa;
        const std::vector<Position>* tiles;
    };
    const Case cases[] = {
        {"implicit VR, CSA header", EXS_LittleEndianImplicit, true, &kTilesAlongCsaNormal},
        {"implicit VR, (0019,100A) alone", EXS_LittleEndianImplicit, false, &kTilesAlongRowCrossColumn},
        {"explicit VR, CSA header", EXS_LittleEndianExplicit, true, &kTilesAlongCsaNormal},
        {"explicit VR, (0019,100A) alone", EXS_LittleEndianExplicit, false, &kTilesAlongRowCrossColumn},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        MosaicFields fields;
        // The count comes from one source at a time. The CSA header brings its own normal along,
        // so the tiles expected differ between the two.
        if (c.csa)
            fields.csa = MosaicCsa("3");
        else
            fields.mrHeaderCount = 3;
        // DcmFileFormat copies the dataset by default, so the temporary that owns the original may
        // go at the end of this statement.
        DcmFileFormat written(MosaicDataset(fields).get());
        const std::string path = folder.file("mosaic.dcm");
        ASSERT_TRUE(written.saveFile(path.c_str(), c.syntax).good()) << c.name;
        // A second object loads the file, so the VRs are those the syntax and the dictionary give,
        // and not the ones set in memory.
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(path.c_str()).good()) << c.name;
        ImageLayout layout;
        const Status read = ReadImageLayout(*file.getDataset(), layout);
        ASSERT_TRUE(read.ok()) << c.name << ": " << read.message();
        ExpectMosaic(layout, *c.tiles, c.name);
    }
}

// Every case must end in Refused with a message naming the cause, and must leave the layout as a
// default one. The datasets are built by functions, so each is made when its case runs; the
// helpers below start from good input and apply one change.
TEST(ImageLayout, DamagedInputIsRefusedAndLeavesNoLayout)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<DcmDataset>()> dataset;
        const char* message;  // a part of the failure's message
    };
    // Returns a function that builds the dataset later. The edit is captured by value because the
    // parameter is gone by then. The header is set before the edit runs, so csaWith can change its
    // bytes in place.
    auto mosaic = [](std::function<void(MosaicFields&)> edit) {
        return [edit] {
            MosaicFields fields;
            fields.csa = MosaicCsa("3");
            edit(fields);
            return MosaicDataset(fields);
        };
    };
    auto csaWith = [](std::function<void(std::vector<uint8_t>&)> damage) {
        return [damage](MosaicFields& f) {
            damage(*f.csa);
            f.mrHeaderCount = 3;  // a good count elsewhere does not make up for a damaged header
        };
    };
    auto enhanced = [](std::function<void(EnhancedFields&)> edit) {
        return [edit] {
            EnhancedFields fields;
            FrameFields frame;
            frame.position = "0\\0\\0";
            fields.frames = {frame, frame, frame};
            edit(fields);
            return EnhancedDataset(fields);
        };
    };
    // The count is given as text, so that 0, negative and very large values can be written as a
    // file would hold them.
    auto classic = [](const char* frames) {
        return [frames] {
            auto dataset = std::make_unique<DcmDataset>();
            EXPECT_TRUE(dataset->putAndInsertUint16(DCM_Rows, 4).good());
            EXPECT_TRUE(dataset->putAndInsertUint16(DCM_Columns, 4).good());
            Put(*dataset, DCM_NumberOfFrames, frames);
            return dataset;
        };
    };
    // Gives the offset of the count element's name. The offsets in csa_offsets are added to it to
    // reach a field of that element, so the damage hits the right one even if the elements before
    // it change.
    auto countElement = [](const std::vector<uint8_t>& bytes) {
        const std::string name = "NumberOfImagesInMosaic";
        return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) - bytes.begin());
    };
    // The counts test one bound after another. 97 is more than the 8 * 12 = 96 pixels there are. 5
    // is within that, but needs a 3 x 3 grid, and 8 columns don't divide by 3.
    const Case cases[] = {
        {"no Rows", mosaic([](MosaicFields& f) { f.rows = 0; }), "Rows or Columns"},
        {"no Columns", mosaic([](MosaicFields& f) { f.columns = 0; }), "Rows or Columns"},
        {"Number of Frames 0", classic("0"), "Number of Frames is 0"},
        {"negative Number of Frames", classic("-2"), "Number of Frames is -2"},
        {"Number of Frames above what is read", classic("1048577"), "Number of Frames is 1048577"},
        {"shared groups without per-frame ones", enhanced([](EnhancedFields& f) { f.writePerFrame = false; }),
         "without the Per-frame Functional Groups Sequence"},
        {"fewer per-frame items than frames", enhanced([](EnhancedFields& f) { f.numberOfFrames = "4"; }),
         "holds 3 items for 4 frames"},
        {"more per-frame items than frames", enhanced([](EnhancedFields& f) { f.numberOfFrames = "2"; }),
         "holds 3 items for 2 frames"},
        {"an empty per-frame sequence", enhanced([](EnhancedFields& f) {
             f.frames.clear();
             // The count has to be given here: by default it would be the number of frames, 0, and
             // the file would be refused for that before the empty sequence mattered.
             f.numberOfFrames = "1";
         }),
         "holds 0 items for 1 frames"},
        {"mosaic without a count", mosaic([](MosaicFields& f) { f.csa = MosaicCsa(""); }),
         "without NumberOfImagesInMosaic"},
        {"mosaic without the CSA header's creator",
         [] {
             // The header bytes are good and hold a count, but no creator claims the block, so
             // nothing says whose data (0029,1010) is. It must not be used.
             MosaicFields fields;
             auto dataset = MosaicDataset(fields);
             const std::vector<uint8_t> csa = MosaicCsa("3");
             EXPECT_TRUE(
                 dataset->putAndInsertUint8Array(DcmTag(0x0029, 0x1010, EVR_OB), csa.data(), csa.size()).good());
             return dataset;
         },
         "without NumberOfImagesInMosaic"},
        {"CSA count 0", mosaic([](MosaicFields& f) { f.csa = MosaicCsa("0"); }), "NumberOfImagesInMosaic is 0"},
        {"CSA count negative", mosaic([](MosaicFields& f) { f.csa = MosaicCsa("-3"); }), "a mosaic of -3 images"},
        {"CSA count not a number", mosaic([](MosaicFields& f) { f.csa = MosaicCsa("three"); }), "not an integer"},
        {"CSA count past 64 bits", mosaic([](MosaicFields& f) { f.csa = MosaicCsa("99999999999999999999"); }),
         "not an integer"},
        {"CSA count above Columns * Rows", mosaic([](MosaicFields& f) { f.csa = MosaicCsa("97"); }),
         "a mosaic of 97 images in 8 x 12 pixels"},
        {"a count whose grid does not divide the image", mosaic([](MosaicFields& f) { f.csa = MosaicCsa("5"); }),
         "does not split into 3 x 3 tiles"},
        {"a count of many tiles in a one-pixel-wide image", mosaic([](MosaicFields& f) {
             // 100 images in 1 * 100 pixels pass the check against the pixel count, so the grid
             // has to catch this one: it is 10 x 10, and a width of 1 can't be split into 10.
             f.columns = 1;
             f.rows = 100;
             f.csa = MosaicCsa("100");
         }),
         "does not split into 10 x 10 tiles"},
        {"(0019,100A) count 0", mosaic([](MosaicFields& f) {
             f.csa.reset();
             f.mrHeaderCount = 0;
         }),
         "(0019,xx0A) is 0"},
        {"a mosaic of several frames", mosaic([](MosaicFields& f) { f.numberOfFrames = "2"; }), "a mosaic of 2 frames"},
        {"CSA header cut short", mosaic(csaWith([](std::vector<uint8_t>& b) { b.resize(b.size() / 2); })),
         "damaged Siemens CSA header"},
        {"CSA header of 12 bytes", mosaic(csaWith([](std::vector<uint8_t>& b) { b.resize(12); })),
         "damaged Siemens CSA header"},
        {"CSA header lying about a value's length", mosaic(csaWith([countElement](std::vector<uint8_t>& b) {
             const size_t at = countElement(b) + csa_offsets::kFirstItemLength;
             // Little-endian FF FF FF 7F is 2147483647, the largest positive 32-bit number. It is
             // not negative, so a sign check won't stop it, and adding it to an offset in 32 bits
             // would overflow.
             b[at] = b[at + 1] = b[at + 2] = 0xFF;
             b[at + 3] = 0x7F;
         })),
         "damaged Siemens CSA header"},
        {"CSA header lying about its element count", mosaic(csaWith([](std::vector<uint8_t>& b) { b[8] = 200; })),
         "damaged Siemens CSA header"},
        {"CSA normal not a number", mosaic([](MosaicFields& f) {
             f.csa = MosaicCsa("3", {"nan", "0", "1"});
         }),
         "SliceNormalVector"},
        {"CSA normal of two values", mosaic([](MosaicFields& f) {
             f.csa = MosaicCsa("3", {"0", "1"});
         }),
         "SliceNormalVector"},
        {"CSA normal of zeros", mosaic([](MosaicFields& f) {
             f.csa = MosaicCsa("3", {"0", "0", "0"});
         }),
         "SliceNormalVector"},
        {"CSA normal twice too long", mosaic([](MosaicFields& f) {
             // The direction is good but the length is 2. Used as it is, it would double the
             // distance between tiles, so a normal must have unit length and is not scaled here.
             f.csa = MosaicCsa("3", {"0", "0", "2"});
         }),
         "SliceNormalVector"},
    };
    for (const Case& c : cases) {
        const auto dataset = c.dataset();
        ImageLayout layout;
        // Old contents are put in first, so the checks below show that a refusal clears the layout
        // and doesn't leave a stale one for a caller that overlooks the status.
        layout.columns = 99;
        layout.images.resize(2);
        const Status read = ReadImageLayout(*dataset, layout);
        EXPECT_FALSE(read.ok()) << c.name;
        EXPECT_EQ(read.code(), StatusCode::Refused) << c.name;
        EXPECT_NE(read.message().find(c.message), std::string::npos) << c.name << ": " << read.message();
        EXPECT_EQ(layout.kind, ImageLayoutKind::Single) << c.name;
        EXPECT_EQ(layout.columns, 0) << c.name;
        EXPECT_EQ(layout.tilesPerRow, 0) << c.name;
        EXPECT_TRUE(layout.images.empty()) << c.name;
    }
}

TEST(CopyMosaicTile, CopiesEachTileFromItsPlaceInTheGrid)
{
    // 2 x 2 tiles of 3 columns by 2 rows, one column of padding on the right: 7 columns.
    const float mosaic[] = {
        0,  1,  2,  3,  4,  5,  -1,  //
        6,  7,  8,  9,  10, 11, -1,  //
        12, 13, 14, 15, 16, 17, -1,  //
        18, 19, 20, 21, 22, 23, -1,  //
    };
    // Tiles are counted along the row first. Tile 3 is column 1, row 1 of the grid, so it starts
    // at 1 * 2 * 7 + 1 * 3 = 17 in the array, where 15 is stored. Rows are stepped by the mosaic's
    // 7 columns and not by 2 * 3, or the padding's -1 would slip in.
    const std::vector<float> tiles[] = {
        {0, 1, 2, 6, 7, 8}, {3, 4, 5, 9, 10, 11}, {12, 13, 14, 18, 19, 20}, {15, 16, 17, 21, 22, 23}};
    for (int32_t tile = 0; tile < 4; ++tile) {
        std::vector<float> out(6, -9.0f);
        ASSERT_TRUE(CopyMosaicTile(mosaic, 7, 3, 2, 2, tile, out.data())) << tile;
        EXPECT_EQ(out, tiles[tile]) << tile;
    }
}

// The function gets a bare pointer and no row count for the mosaic, so the grid is taken as
// tilesPerRow by tilesPerRow. The caller has to make sure that the mosaic really has that many
// rows of tiles.
TEST(CopyMosaicTile, RefusesATileOutsideTheGridOrTilesWiderThanTheMosaic)
{
    const std::vector<float> mosaic(6 * 4, 1.0f);
    struct Case {
        const char* name;
        int32_t mosaicColumns, tileColumns, tileRows, tilesPerRow, tile;
    };
    // With 2 tiles a row the valid numbers are 0 to 3; tile 4 would start at row 4 of a mosaic
    // that has rows 0 to 3. Two tiles of 3 columns need 6, so a width of 5 is refused even for
    // tile 0, which would fit.
    const Case cases[] = {
        {"tile past the grid", 6, 3, 2, 2, 4},
        {"negative tile", 6, 3, 2, 2, -1},
        {"tiles wider than the mosaic", 5, 3, 2, 2, 0},
        {"no tile columns", 6, 0, 2, 2, 0},
        {"no tile rows", 6, 3, 0, 2, 0},
        {"no tiles a row", 6, 3, 2, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<float> out(6, -9.0f);
        EXPECT_FALSE(CopyMosaicTile(mosaic.data(), c.mosaicColumns, c.tileColumns, c.tileRows, c.tilesPerRow, c.tile,
                                    out.data()))
            << c.name;
        // A refused call must leave the output as it was, so the arguments have to be checked
        // before the first pixel is copied.
        EXPECT_EQ(out, std::vector<float>(6, -9.0f)) << c.name;
    }
}

// Slope and intercept follow the same rule as positions: the frame's own come first, then the
// shared ones. They are reported per image and not applied here.
TEST(ImageLayout, EnhancedFramesTakeTheirOwnRescaleBeforeTheSharedOne)
{
    EnhancedFields fields;
    fields.shared.rescale = std::make_pair(std::string("1"), std::string("-1024"));
    FrameFields own;
    own.rescale = std::make_pair(std::string("2.5"), std::string("-10"));
    FrameFields notFinite;
    // The intercept is fine, but a slope that is not finite makes the pair unusable. The frame
    // then has no rescale at all and doesn't take the shared 1 and -1024, which would give it
    // values the file did not state for it.
    notFinite.rescale = std::make_pair(std::string("nan"), std::string("0"));
    fields.frames = {FrameFields(), own, notFinite};
    const auto dataset = EnhancedDataset(fields);
    ImageLayout layout;
    ASSERT_TRUE(ReadImageLayout(*dataset, layout).ok());
    ASSERT_EQ(layout.images.size(), 3u);
    EXPECT_TRUE(layout.images[0].hasRescale);
    EXPECT_EQ(layout.images[0].rescaleSlope, 1.0);
    EXPECT_EQ(layout.images[0].rescaleIntercept, -1024.0);
    EXPECT_TRUE(layout.images[1].hasRescale);
    EXPECT_EQ(layout.images[1].rescaleSlope, 2.5);
    EXPECT_EQ(layout.images[1].rescaleIntercept, -10.0);
    EXPECT_FALSE(layout.images[2].hasRescale);
}
