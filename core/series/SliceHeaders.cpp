/*
 * Pairs each image of a load with its file's shared header, all or nothing.
 */
#include "series/SliceHeaders.h"

std::vector<SliceHeader> SliceHeadersOf(const SliceFiles& files, const std::vector<ImageRef>& images)
{
    std::vector<SliceHeader> slices;
    slices.reserve(images.size());
    for (const ImageRef& image : images) {
        // A negative index turns huge here, so one comparison catches both ends.
        const auto file = static_cast<size_t>(image.file);
        if (file >= files.headers.size() || files.headers[file] == nullptr)
            return {};
        slices.push_back(SliceHeader{files.headers[file], image.image});
    }
    return slices;
}
