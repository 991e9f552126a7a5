#pragma once

#include "report/Status.h"
#include "volume/SlicePlacement.h"

#include <cstdint>
#include <string>
#include <vector>

class DcmDataset;

// How one file holds its images.
enum class ImageLayoutKind {
    Single,          // one image
    ClassicFrames,   // Number of Frames above 1 without functional groups: frames along the slice normal
    EnhancedFrames,  // functional groups: every frame placed by its own attributes
    Mosaic           // Siemens mosaic: the slices of a volume tiled into one image
};

// One image of a file: where it lies and the stack it belongs to.
struct PlacedImage {
    SlicePlacement placement;
    std::string stack;  // images with the same key form one stack; empty: the file's only stack
    // An enhanced frame's Pixel Value Transformation (Rescale Slope and Intercept, both read
    // and finite); other kinds take the file's own.
    bool hasRescale = false;
    double rescaleSlope = 1.0;
    double rescaleIntercept = 0.0;
};

// The images of one file as its attributes describe them.
struct ImageLayout {
    ImageLayoutKind kind = ImageLayoutKind::Single;
    int32_t columns = 0;  // of one image: a tile's for a mosaic
    int32_t rows = 0;
    int32_t tilesPerRow = 0;              // a mosaic's tiles along each side of its square grid; 0 for other kinds
    bool hasPixelSpacing = false;         // both values read, finite and above 0
    double pixelSpacing[2] = {0.0, 0.0};  // the first image's: between rows, between columns, mm
    bool sameSpacing = true;              // every image has the first's pixel spacing (enhanced frames may not)
    std::vector<PlacedImage> images;      // in the file's order: frame k, tile k
};

// A file declaring more images than this is refused: the layout holds one entry per image.
constexpr int64_t kMaxLaidImages = int64_t{1} << 20;

// Reads where the images of one file lie, from its attributes alone (Pixel Data is not read).
// A value that is missing, short or not finite counts as absent: a position or orientation
// then stays unread (hasPosition, hasOrientation false), never made up; so does a position
// whose working out overflows. The slice normal,
// where one is needed, is the unit cross product of the orientation's row and column
// directions, the z axis without a usable orientation. The kind, first match first:
//
// - EnhancedFrames: Shared or Per-frame Functional Groups Sequence present. The per-frame one
//   must hold one item per frame (Number of Frames; its item count when that is missing).
//   Each frame takes Plane Position > Image Position (Patient), Plane Orientation > Image
//   Orientation (Patient), Pixel Measures > Pixel Spacing and Pixel Value Transformation >
//   Rescale Slope and Intercept from its own item, else from the shared one. Its stack key joins with ';', in this order, the parts its groups give:
//     "stack=<Stack ID>" from Frame Content;
//     "(gggg,eeee)=<value>" for each Dimension Index Value whose dimension (the item at the
//       same place in the file's Dimension Index Sequence) points at anything but Stack ID,
//       In-Stack Position Number or Image Position (Patient), the indices that step along a
//       stack; left out entirely when that sequence does not have one item per value;
//     "temporal=<Temporal Position Index>" from Frame Content;
//     "echo=<Effective Echo Time, %g>" from MR Echo.
//   So frames of several stacks, b-values, times or echoes at one position get different
//   keys; frames without any of these parts share the empty key.
// - Mosaic: Image Type has the value MOSAIC. The tile count is NumberOfImagesInMosaic from the
//   CSA Image Header Info (private creator "SIEMENS CSA HEADER", element 10, SV10 form; a blob
//   of another form is passed over), else (0019,xx0A) under "SIEMENS MR HEADER". It must lie
//   in 1..Columns*Rows; the tiles fill a square grid of ceil(sqrt(count)) tiles a side, which
//   must divide Columns and Rows. Siemens writes Image Position (Patient) for the first
//   pixel of the whole mosaic laid centred on the first slice: the first tile's first pixel
//   lies half the mosaic's size less a tile's further along the row and column directions.
//   Tile k (from 0) lies k * spacing further along the CSA SliceNormalVector scaled to unit
//   length (else the slice normal), spacing as for classic frames; without a spacing only
//   the first tile has a position, and without Image Position, orientation or Pixel Spacing
//   none has. The tiles share the mosaic's Pixel Spacing and orientation.
// - ClassicFrames: Number of Frames above 1. The first frame lies at Image Position
//   (Patient), frame k (from 0) k * spacing further along the slice normal, spacing being
//   Spacing Between Slices, else Slice Thickness (above 0); without either only the first
//   frame has a position.
// - Single: one image placed by the top-level attributes.
//
// Every image of a non-enhanced file has the empty stack key and the file's orientation.
// Fails (Refused, layout cleared) when Rows or Columns is missing or 0, Number of Frames is
// below 1 or above kMaxLaidImages, the per-frame groups are missing or disagree with Number
// of Frames, a mosaic's count is missing, out of range or does not tile its image, a mosaic
// has several frames, or its CSA header is damaged (see ReadSiemensCsaHeader) or holds a
// count or slice normal that is not a number (a normal must be within 1e-3 of unit length).
Status ReadImageLayout(DcmDataset& dataset, ImageLayout& layout);

// Copies tile `tile` of a mosaic (row tile / tilesPerRow, column tile % tilesPerRow of the
// grid) into out, tileColumns * tileRows values row by row. mosaic holds mosaicColumns values
// a row and at least tileRows * (tile / tilesPerRow + 1) rows. Returns false, out untouched,
// when a size is below 1, the tile lies outside the grid, or tilesPerRow tiles do not fit in
// mosaicColumns.
bool CopyMosaicTile(const float* mosaic, int32_t mosaicColumns, int32_t tileColumns, int32_t tileRows,
                    int32_t tilesPerRow, int32_t tile, float* out);
