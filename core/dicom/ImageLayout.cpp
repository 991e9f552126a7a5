/*
 * Works out how many images one DICOM file holds, how large they are and where each lies in the
 * patient. ReadImageLayout checks size and frame count, then picks a path: functional groups go to
 * ReadEnhancedFrames, which places each frame by its own or the shared groups; an Image Type
 * naming MOSAIC goes to ReadMosaic, which takes the tile count from private elements; the rest are
 * single images or plain stacks. Mosaics and plain stacks are placed by PlaceAlong, stepping along
 * a normal. A refusal on any path leaves the layout reset. CopyMosaicTile copies one tile's pixels
 * out of the same square grid.
 */
#include "dicom/ImageLayout.h"

#include "dicom/PrivateElement.h"
#include "dicom/TextNumber.h"
#include "dicom/SiemensCsaHeader.h"
#include "dicom/TextBlanks.h"
#include "dicom/TDicomSlice.h"
#include "report/StringPrintf.h"
#include "volume/PatientAxes.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcvrat.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
struct Vector {
    double x, y, z;
};

// Refusals made here share this one code; a status from ReadSiemensCsaHeader is passed on as it
// came.
Status Refused(const std::string& message)
{
    return Status::Failure(StatusCode::Refused, message);
}

// count finite values of key, or false (values untouched) when any is missing or not finite.
bool ReadFinite(DcmItem& item, const DcmTagKey& key, double* values, unsigned long count)
{
    // Room for the longest request, the six cosines of an orientation, so count must not pass 6.
    // Values gather here first, so that a bad third one does not leave two new ones with the
    // caller.
    double read[6] = {};
    for (unsigned long i = 0; i < count; ++i) {
        Float64 value = 0.0;
        if (item.findAndGetFloat64(key, value, i, false).bad() || !std::isfinite(value))
            return false;
        read[i] = value;
    }
    std::memcpy(values, read, count * sizeof(double));
    return true;
}

bool ReadSpacing(DcmItem& item, double spacing[2])
{
    double read[2] = {};
    // Both must be above 0. With a spacing of 0, ReadMosaic's shift to the first tile would vanish
    // as if none were needed.
    if (!ReadFinite(item, DCM_PixelSpacing, read, 2) || !(read[0] > 0.0) || !(read[1] > 0.0))
        return false;
    spacing[0] = read[0];
    spacing[1] = read[1];
    return true;
}

// Spacing Between Slices, else Slice Thickness; 0 when neither is above 0.
double SliceSpacing(DcmItem& item)
{
    // The order is the preference. A Spacing Between Slices of 0 beside a Slice Thickness of 5
    // gives 5.
    for (const DcmTagKey& key : {DCM_SpacingBetweenSlices, DCM_SliceThickness}) {
        double value = 0.0;
        if (ReadFinite(item, key, &value, 1) && value > 0.0)
            return value;
    }
    return 0.0;
}

// An unsigned integer at pos, whatever integer VR holds it.
bool ReadUnsigned(DcmItem& item, const DcmTagKey& key, unsigned long pos, uint32_t& value)
{
    DcmElement* element = nullptr;
    if (item.findAndGetElement(key, element, false).bad() || element == nullptr)
        return false;
    Uint32 u32 = 0;
    Uint16 u16 = 0;
    Sint32 s32 = 0;
    Sint16 s16 = 0;
    // Each getter succeeds only for the value types it supports, so they are tried in turn. The
    // signed ones also need a value of at least 0, or the cast would turn -1 into 4294967295.
    if (element->getUint32(u32, pos).good())
        value = u32;
    else if (element->getUint16(u16, pos).good())
        value = u16;
    else if (element->getSint32(s32, pos).good() && s32 >= 0)
        value = static_cast<uint32_t>(s32);
    else if (element->getSint16(s16, pos).good() && s16 >= 0)
        value = static_cast<uint32_t>(s16);
    else
        return false;
    return true;
}

// v / |v|, or false when v is too short to have a direction.
bool Unit(const Vector& v, Vector& unit)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated comparison refuses a NaN length as well, and the second test refuses components
    // whose squares overflow to infinity.
    if (!(length > 1e-6) || !std::isfinite(length))
        return false;
    unit = {v.x / length, v.y / length, v.z / length};
    return true;
}

// The unit cross product of the row and column directions; the z axis without them, or when
// Unit finds that product too short to have a direction.
Vector FrameNormal(const SlicePlacement& placement)
{
    Vector normal = {0.0, 0.0, 1.0};
    if (placement.hasOrientation) {
        const PatientVector cross = OrientationCross(placement.orientation);
        // The result can be ignored: Unit leaves normal alone when it fails, so the z axis set
        // above stays.
        Unit({cross.x, cross.y, cross.z}, normal);
    }
    return normal;
}

// The two flags are independent: an image may have a position without an orientation, or the
// reverse.
SlicePlacement TopLevelPlacement(DcmItem& dataset)
{
    SlicePlacement placement;
    placement.hasPosition = ReadFinite(dataset, DCM_ImagePositionPatient, placement.position, 3);
    placement.hasOrientation = ReadFinite(dataset, DCM_ImageOrientationPatient, placement.orientation, 6);
    return placement;
}

bool Finite(const double position[3])
{
    return std::isfinite(position[0]) && std::isfinite(position[1]) && std::isfinite(position[2]);
}

// count images, the first at first's place, image k k * step further along normal; only the
// first has a position when step is 0.
void PlaceAlong(const SlicePlacement& first, const Vector& normal, double step, int64_t count,
                std::vector<PlacedImage>& images)
{
    images.assign(static_cast<size_t>(count), PlacedImage());
    for (int64_t k = 0; k < count; ++k) {
        SlicePlacement& placement = images[static_cast<size_t>(k)].placement;
        placement = first;
        // Without a step the later images would all land on the first one's position, so they are
        // marked as having none. Orientation is still copied to each of them.
        placement.hasPosition = first.hasPosition && (k == 0 || step > 0.0);
        if (!placement.hasPosition) {
            std::fill(placement.position, placement.position + 3, 0.0);
            continue;
        }
        // Computed from the first image each time, so rounding does not build up. With a step of
        // 3, a normal of (0, 0, 1) and a first z of 10, image 2 lies at z = 16.
        const double along = static_cast<double>(k) * step;
        placement.position[0] = first.position[0] + along * normal.x;
        placement.position[1] = first.position[1] + along * normal.y;
        placement.position[2] = first.position[2] + along * normal.z;
        // Finite inputs can still overflow in the products above; such an image loses its position
        // and keeps its orientation.
        if (!Finite(placement.position)) {
            placement.hasPosition = false;
            std::fill(placement.position, placement.position + 3, 0.0);
        }
    }
}

bool NamesMosaic(DcmItem& dataset)
{
    OFString imageType;
    if (dataset.findAndGetOFStringArray(DCM_ImageType, imageType, false).bad())
        return false;
    const std::string values = imageType.c_str();
    size_t start = 0;
    // A value counts only when the whole of it, less its blanks, is MOSAIC. At the last value end
    // is the string's size, so start moves past it and the loop ends.
    while (start <= values.size()) {
        size_t end = values.find('\\', start);
        if (end == std::string::npos)
            end = values.size();
        if (WithoutBlanks(std::string_view(values).substr(start, end - start)) == "MOSAIC")
            return true;
        start = end + 1;
    }
    return false;
}

// ---- Enhanced multi-frame -------------------------------------------------------------------

// The first item of a functional group macro's sequence: the frame's own, else the shared one.
DcmItem* Group(DcmItem* frame, DcmItem* shared, const DcmTagKey& macro)
{
    // The frame's own group comes first, so it overrides the shared one. Either pointer may be
    // null.
    for (DcmItem* groups : {frame, shared}) {
        DcmItem* item = nullptr;
        if (groups != nullptr && groups->findAndGetSequenceItem(macro, item, 0).good() && item != nullptr)
            return item;
    }
    return nullptr;
}

// Whether a dimension steps along a stack rather than from one stack to another.
bool StepsAlongStack(const DcmTagKey& pointer)
{
    // Stack ID is listed because StackKey writes it as its own "stack=" part. The other two change
    // from slice to slice, and in the key they would put every slice in a stack of its own.
    return pointer == DCM_StackID || pointer == DCM_InStackPositionNumber || pointer == DCM_ImagePositionPatient;
}

// The attribute each dimension points at, in the order of Dimension Index Values.
std::vector<DcmTagKey> DimensionPointers(DcmItem& dataset)
{
    std::vector<DcmTagKey> pointers;
    DcmSequenceOfItems* dimensions = nullptr;
    if (dataset.findAndGetSequence(DCM_DimensionIndexSequence, dimensions).bad() || dimensions == nullptr)
        return pointers;
    for (unsigned long i = 0; i < dimensions->card(); ++i) {
        DcmElement* element = nullptr;
        DcmTagKey pointer;
        // One unreadable pointer discards the list. A shortened list would pair the index values
        // that follow with the wrong attributes; an empty one makes StackKey leave them out.
        if (dimensions->getItem(i)->findAndGetElement(DCM_DimensionIndexPointer, element).bad() || element == nullptr ||
            element->ident() != EVR_AT || static_cast<DcmAttributeTag*>(element)->getTagVal(pointer, 0).bad())
            return {};
        pointers.push_back(pointer);
    }
    return pointers;
}

// Builds the text that frames of one stack have in common and other stacks do not. Stack ID 1,
// index 2 for a dimension pointing at (0018,9087) and an echo time of 30 give
// "stack=1;(0018,9087)=2;echo=30". Frames with none of these parts get an empty key and so share
// it.
std::string StackKey(DcmItem* frame, DcmItem* shared, const std::vector<DcmTagKey>& pointers)
{
    std::string key;
    auto add = [&key](const std::string& part) { key += (key.empty() ? "" : ";") + part; };
    DcmItem* content = Group(frame, shared, DCM_FrameContentSequence);
    if (content != nullptr) {
        OFString stackId;
        if (content->findAndGetOFString(DCM_StackID, stackId).good())
            add("stack=" + std::string(WithoutBlanks(stackId.c_str())));
        DcmElement* indices = nullptr;
        // Index i belongs to pointer i, so the values are used only when there are exactly as many
        // as pointers.
        if (content->findAndGetElement(DCM_DimensionIndexValues, indices).good() && indices != nullptr &&
            indices->getVM() == pointers.size()) {
            for (unsigned long i = 0; i < pointers.size(); ++i) {
                uint32_t index = 0;
                if (!StepsAlongStack(pointers[i]) && ReadUnsigned(*content, DCM_DimensionIndexValues, i, index))
                    add(StringPrintf("(%04X,%04X)=%u", pointers[i].getGroup(), pointers[i].getElement(), index));
            }
        }
        uint32_t temporal = 0;
        if (ReadUnsigned(*content, DCM_TemporalPositionIndex, 0, temporal))
            add(StringPrintf("temporal=%u", temporal));
    }
    double echoTime = 0.0;
    DcmItem* echo = Group(frame, shared, DCM_MREchoSequence);
    if (echo != nullptr && ReadFinite(*echo, DCM_EffectiveEchoTime, &echoTime, 1))
        add(StringPrintf("echo=%g", echoTime));
    return key;
}

Status ReadEnhancedFrames(DcmDataset& dataset, int32_t frames, bool framesGiven, ImageLayout& layout)
{
    DcmSequenceOfItems* perFrame = nullptr;
    if (dataset.findAndGetSequence(DCM_PerFrameFunctionalGroupsSequence, perFrame).bad() || perFrame == nullptr)
        return Refused("functional groups without the Per-frame Functional Groups Sequence");
    const unsigned long items = perFrame->card();
    // Without a Number of Frames the items are counted instead. Capping at one above the limit
    // keeps the cast in range and still leaves too large a count to be refused below.
    if (!framesGiven)
        frames = static_cast<int32_t>(std::min<unsigned long>(items, kMaxLaidImages + 1));
    if (items == 0 || items != static_cast<unsigned long>(frames))
        return Refused(
            StringPrintf("the Per-frame Functional Groups Sequence holds %lu items for %d frames", items, frames));
    // ReadImageLayout has already limited a written frame count, so this meets only a count taken
    // from the items.
    if (frames > kMaxLaidImages)
        return Refused(
            StringPrintf("%d frames, more than the %lld read", frames, static_cast<long long>(kMaxLaidImages)));
    DcmItem* shared = nullptr;
    if (dataset.findAndGetSequenceItem(DCM_SharedFunctionalGroupsSequence, shared, 0).bad())
        shared = nullptr;
    const std::vector<DcmTagKey> pointers = DimensionPointers(dataset);

    layout.kind = ImageLayoutKind::EnhancedFrames;
    layout.images.resize(static_cast<size_t>(frames));
    for (int32_t k = 0; k < frames; ++k) {
        DcmItem* frame = perFrame->getItem(static_cast<unsigned long>(k));
        PlacedImage& image = layout.images[static_cast<size_t>(k)];
        if (DcmItem* position = Group(frame, shared, DCM_PlanePositionSequence))
            image.placement.hasPosition = ReadFinite(*position, DCM_ImagePositionPatient, image.placement.position, 3);
        if (DcmItem* orientation = Group(frame, shared, DCM_PlaneOrientationSequence))
            image.placement.hasOrientation =
                ReadFinite(*orientation, DCM_ImageOrientationPatient, image.placement.orientation, 6);
        double spacing[2] = {0.0, 0.0};
        DcmItem* measures = Group(frame, shared, DCM_PixelMeasuresSequence);
        const bool hasSpacing = measures != nullptr && ReadSpacing(*measures, spacing);
        // The first frame sets the spacing for the file. Later frames are only compared with it,
        // and one that differs by more than 1e-6, or has a spacing where the first has none,
        // clears sameSpacing without replacing the values.
        if (k == 0) {
            layout.hasPixelSpacing = hasSpacing;
            std::memcpy(layout.pixelSpacing, spacing, sizeof spacing);
        } else if (hasSpacing != layout.hasPixelSpacing ||
                   (hasSpacing && (std::fabs(spacing[0] - layout.pixelSpacing[0]) > 1e-6 ||
                                   std::fabs(spacing[1] - layout.pixelSpacing[1]) > 1e-6))) {
            layout.sameSpacing = false;
        }
        image.stack = StackKey(frame, shared, pointers);
        double slope = 0.0;
        double intercept = 0.0;
        DcmItem* values = Group(frame, shared, DCM_PixelValueTransformationSequence);
        // A slope alone is not enough: both numbers must be read before the frame is marked as
        // having a rescale.
        if (values != nullptr && ReadFinite(*values, DCM_RescaleSlope, &slope, 1) &&
            ReadFinite(*values, DCM_RescaleIntercept, &intercept, 1)) {
            image.hasRescale = true;
            image.rescaleSlope = slope;
            image.rescaleIntercept = intercept;
        }
    }
    return Status::Ok();
}

// ---- Siemens mosaic -------------------------------------------------------------------------

// The element at offset (0x00-0xFF) of the block the private creator reserved in group.
// What a mosaic's private attributes say: the tile count (0: none found) and the CSA normal.
struct MosaicHeader {
    int64_t count = 0;
    bool hasNormal = false;
    Vector normal = {0.0, 0.0, 0.0};
};

Status ReadCsaFields(const SiemensCsaHeader& csa, MosaicHeader& mosaic)
{
    const std::vector<std::string>* count = csa.Find("NumberOfImagesInMosaic");
    if (count != nullptr && !count->empty() && !ParseInteger(count->front(), mosaic.count))
        return Refused("the CSA header's NumberOfImagesInMosaic is not an integer: \"" + count->front() + "\"");
    // A missing count leaves 0, which sends ReadMosaicHeader to the other element. A count written
    // as 0 is refused here so that it is not mistaken for a missing one.
    if (count != nullptr && !count->empty() && mosaic.count == 0)
        return Refused("the CSA header's NumberOfImagesInMosaic is 0");

    const std::vector<std::string>* normal = csa.Find("SliceNormalVector");
    if (normal == nullptr || normal->empty())
        return Status::Ok();
    double values[3] = {0.0, 0.0, 0.0};
    bool numbers = normal->size() == 3;
    for (size_t i = 0; numbers && i < 3; ++i)
        numbers = ParseFinite((*normal)[i], values[i]);
    const Vector written = {values[0], values[1], values[2]};
    const double length = std::sqrt(written.x * written.x + written.y * written.y + written.z * written.z);
    // The length may be off by up to 0.001 for rounding in the written digits: 1.0005 passes and
    // is scaled to 1 below, 1.01 is refused.
    if (!numbers || !(std::fabs(length - 1.0) <= 1e-3))
        return Refused("the CSA header's SliceNormalVector is not a unit vector of 3 numbers");
    Unit(written, mosaic.normal);
    mosaic.hasNormal = true;
    return Status::Ok();
}

// Two places may hold the tile count. The CSA header is asked first, as it can also give the slice
// normal; a CSA element in another form is passed over. If no count was found, element 0x0A of the
// other private block must give it. A normal already read is kept either way.
Status ReadMosaicHeader(DcmDataset& dataset, MosaicHeader& mosaic)
{
    const E_ByteOrder order = StoredByteOrder(dataset);
    if (DcmElement* info = PrivateElement(dataset, 0x0029, "SIEMENS CSA HEADER", 0x10)) {
        const std::vector<uint8_t> bytes = StoredBytes(*info, order);
        if (IsSv10CsaHeader(bytes.data(), bytes.size())) {
            SiemensCsaHeader csa;
            Status read = ReadSiemensCsaHeader(bytes.data(), bytes.size(), csa);
            if (read.ok())
                read = ReadCsaFields(csa, mosaic);
            if (!read.ok())
                return read;
        }
    }
    // A negative count also ends the search here; ReadMosaic refuses it with its count < 1 test.
    if (mosaic.count != 0)
        return Status::Ok();
    DcmElement* count = PrivateElement(dataset, 0x0019, "SIEMENS MR HEADER", 0x0A);
    if (count == nullptr)
        return Refused("a mosaic without NumberOfImagesInMosaic");
    Uint16 value = 0;
    const std::vector<uint8_t> bytes = StoredBytes(*count, order);
    // Two raw bytes are joined in the dataset's byte order, whatever VR the element has: 30 00
    // (hex) in little endian is 48. Any other length must be a US element the toolkit can read.
    if (bytes.size() == 2)
        value = order == EBO_BigEndian ? static_cast<Uint16>(bytes[0] << 8 | bytes[1])
                                       : static_cast<Uint16>(bytes[1] << 8 | bytes[0]);
    else if (count->ident() != EVR_US || count->getUint16(value, 0).bad())
        return Refused("a mosaic whose NumberOfImagesInMosaic (0019,xx0A) is not one US value");
    if (value == 0)
        return Refused("a mosaic whose NumberOfImagesInMosaic (0019,xx0A) is 0");
    mosaic.count = value;
    return Status::Ok();
}

// The smallest n with n * n >= count.
int64_t GridSide(int64_t count)
{
    // The floating-point root is only a first guess, and the two loops correct it in whole
    // numbers. For 48 the guess is 6; 36 is below 48, so it becomes 7, and 6 * 6 does not reach
    // 48, so 7 stays.
    auto side = static_cast<int64_t>(std::sqrt(static_cast<double>(count)));
    while (side * side < count)
        ++side;
    while (side > 1 && (side - 1) * (side - 1) >= count)
        --side;
    return side;
}

Status ReadMosaic(DcmDataset& dataset, int32_t columns, int32_t rows, int32_t frames, ImageLayout& layout)
{
    if (frames != 1)
        return Refused(StringPrintf("a mosaic of %d frames", frames));
    MosaicHeader mosaic;
    const Status read = ReadMosaicHeader(dataset, mosaic);
    if (!read.ok())
        return read;
    const int64_t pixels = int64_t{columns} * int64_t{rows};
    // The count is bounded before GridSide uses it, so side is at least 1 and the divisions below
    // cannot be by zero.
    if (mosaic.count < 1 || mosaic.count > pixels || mosaic.count > kMaxLaidImages)
        return Refused(StringPrintf("a mosaic of %lld images in %d x %d pixels", static_cast<long long>(mosaic.count),
                                    columns, rows));
    const int64_t side = GridSide(mosaic.count);
    // Both dimensions must divide evenly. 48 images in 448 x 448 pixels make a 7 x 7 grid of 64 x
    // 64 tiles, and the 49th cell gets no image.
    if (columns % side != 0 || rows % side != 0)
        return Refused(StringPrintf("a mosaic of %d x %d pixels does not split into %lld x %lld tiles", columns, rows,
                                    static_cast<long long>(side), static_cast<long long>(side)));
    layout.kind = ImageLayoutKind::Mosaic;
    layout.tilesPerRow = static_cast<int32_t>(side);
    layout.columns = columns / layout.tilesPerRow;
    layout.rows = rows / layout.tilesPerRow;
    layout.hasPixelSpacing = ReadSpacing(dataset, layout.pixelSpacing);

    // Siemens writes the position of the first pixel of the whole mosaic laid centred on the
    // first slice. Moving it by half the mosaic's size less a tile's, along the row direction
    // by the distance between columns and along the column direction by that between rows,
    // gives the first tile's first pixel: the correction nibabel applies to mosaics (its
    // MosaicWrapper.image_position), direction cosines taken as written.
    SlicePlacement first = TopLevelPlacement(dataset);
    // The shift below needs the directions and the spacing. Without either the written position
    // would be that of the whole mosaic, not of the first tile, so it is dropped, and PlaceAlong
    // then gives no image a position.
    first.hasPosition = first.hasPosition && first.hasOrientation && layout.hasPixelSpacing;
    if (first.hasPosition) {
        // With 448 columns, tiles of 64 and 3 mm between columns this is 3 * 384 / 2 = 576 mm
        // along the row direction.
        const double alongRow = layout.pixelSpacing[1] * (columns - layout.columns) / 2.0;
        const double alongColumn = layout.pixelSpacing[0] * (rows - layout.rows) / 2.0;
        const double* row = first.orientation;
        const double* column = first.orientation + 3;
        for (int axis = 0; axis < 3; ++axis)
            first.position[axis] += row[axis] * alongRow + column[axis] * alongColumn;
    }
    // The sign of the normal decides to which side of the first slice the others are placed, so
    // the one written in the CSA header goes before the cross product.
    const Vector normal = mosaic.hasNormal ? mosaic.normal : FrameNormal(first);
    PlaceAlong(first, normal, SliceSpacing(dataset), mosaic.count, layout.images);
    return Status::Ok();
}
}  // namespace

Status ReadImageLayout(DcmDataset& dataset, ImageLayout& layout)
{
    // Clears what an earlier call left, so the early refusals below also return an empty layout.
    layout = ImageLayout();
    int32_t columns = 0;
    int32_t rows = 0;
    if (!GetIntValue(&dataset, DCM_Columns, columns) || !GetIntValue(&dataset, DCM_Rows, rows) || columns <= 0 ||
        rows <= 0)
        return Refused("not an image: Rows or Columns missing or not above 0");
    int32_t frames = 1;
    // Kept apart from the number so that ReadEnhancedFrames can tell a written count from the
    // default of 1 and use its items instead.
    const bool framesGiven = GetIntValue(&dataset, DCM_NumberOfFrames, frames);
    if (frames < 1 || frames > kMaxLaidImages)
        return Refused(StringPrintf("Number of Frames is %d", frames));
    layout.columns = columns;
    layout.rows = rows;

    Status read = Status::Ok();
    // Functional groups are tested before the image type, so a file with both is read frame by
    // frame. The shared sequence alone also leads there, and is refused for want of per-frame
    // items.
    if (dataset.tagExists(DCM_PerFrameFunctionalGroupsSequence) ||
        dataset.tagExists(DCM_SharedFunctionalGroupsSequence)) {
        read = ReadEnhancedFrames(dataset, frames, framesGiven, layout);
    } else if (NamesMosaic(dataset)) {
        read = ReadMosaic(dataset, columns, rows, frames, layout);
    } else {
        layout.kind = frames > 1 ? ImageLayoutKind::ClassicFrames : ImageLayoutKind::Single;
        layout.hasPixelSpacing = ReadSpacing(dataset, layout.pixelSpacing);
        const SlicePlacement first = TopLevelPlacement(dataset);
        // A single image needs no step. Several frames without a usable slice spacing get a step
        // of 0, and then only the first has a position.
        PlaceAlong(first, FrameNormal(first), frames > 1 ? SliceSpacing(dataset) : 0.0, frames, layout.images);
    }
    // The readers may have filled part of the layout before refusing, so it is reset for the
    // caller.
    if (!read.ok())
        layout = ImageLayout();
    return read;
}

// Copies tile number tile, counted from 0 along each row of tiles, into out. The caller must
// provide tilesPerRow * tileRows full rows in mosaic and room for tileColumns * tileRows values in
// out, as neither size can be checked here.
bool CopyMosaicTile(const float* mosaic, int32_t mosaicColumns, int32_t tileColumns, int32_t tileRows,
                    int32_t tilesPerRow, int32_t tile, float* out)
{
    // The products are taken in 64 bits so that large arguments cannot overflow and slip past the
    // comparison.
    if (mosaic == nullptr || out == nullptr || tileColumns < 1 || tileRows < 1 || tilesPerRow < 1 || tile < 0 ||
        int64_t{tile} >= int64_t{tilesPerRow} * tilesPerRow || int64_t{tileColumns} * tilesPerRow > mosaicColumns)
        return false;
    // With 7 tiles of 64 x 64 per row and 448 columns, tile 9 is in grid row 1, grid column 2, and
    // starts at 1 * 64 * 448 + 2 * 64 = 28800.
    const int64_t gridRow = tile / tilesPerRow;
    const int64_t gridColumn = tile % tilesPerRow;
    const float* from = mosaic + gridRow * tileRows * mosaicColumns + gridColumn * tileColumns;
    // Rows of a tile lie a whole mosaic row apart in the source but follow each other directly in
    // out, so each is copied on its own.
    for (int32_t row = 0; row < tileRows; ++row)
        std::memcpy(out + int64_t{row} * tileColumns, from + int64_t{row} * mosaicColumns,
                    static_cast<size_t>(tileColumns) * sizeof(float));
    return true;
}
