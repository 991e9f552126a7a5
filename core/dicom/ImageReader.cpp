/*
 * Hands out a file's images one at a time, cutting mosaic tiles from a single decoded copy that
 * later calls share.
 */
#include "dicom/ImageReader.h"

#include <new>

bool ImageReader::Read(int32_t image, float* out, ValueRange& range)
{
    if (layout_.kind == ImageLayoutKind::Single)
        return image == 0 && file_.ReadPixels(out, &range);
    if (layout_.kind != ImageLayoutKind::Mosaic)
        return file_.ReadFrame(image, out, &range);
    if (!mosaicRead_) {
        // Set before the attempt, so a failed allocation or read is not repeated for later tiles.
        mosaicRead_ = true;
        const size_t values = static_cast<size_t>(file_.columns) * static_cast<size_t>(file_.rows);
        mosaic_.reset(new (std::nothrow) float[values > 0 ? values : 1]);
        mosaicOk_ = mosaic_ && file_.ReadPixels(mosaic_.get());
    }
    if (!mosaicOk_ ||
        !CopyMosaicTile(mosaic_.get(), file_.columns, layout_.columns, layout_.rows, layout_.tilesPerRow, image, out))
        return false;
    const int64_t count = int64_t{layout_.columns} * layout_.rows;
    // The whole mosaic was read without a range, so only this tile's values widen it.
    for (int64_t i = 0; i < count; ++i)
        range.Widen(out[i]);
    return true;
}
