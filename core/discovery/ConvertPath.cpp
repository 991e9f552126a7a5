/*
 * Decides whether a path is streamed by asking HoldsCompressedPixelData of a single file, or of a
 * folder's files in turn until one gives an answer.
 */
#include "discovery/ConvertPath.h"

#include "dicom/CompressedPixelData.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace {
// Files looked at before giving up on finding an image: a folder of other files streams.
const int kFilesTried = 16;
}  // namespace

bool StreamsByDefault(const std::string& path)
{
    std::error_code error;
    // A single file that gives no answer counts as uncompressed, so it streams.
    if (!std::filesystem::is_directory(path, error))
        return !HoldsCompressedPixelData(path).value_or(false);
    int tried = 0;
    for (std::filesystem::recursive_directory_iterator entry(
             path, std::filesystem::directory_options::skip_permission_denied, error), end;
         !error && entry != end && tried < kFilesTried; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name[0] == '.' || name == "DICOMDIR" || !entry->is_regular_file(error))
            continue;
        // A file without an answer uses up a try too; hidden names and DICOMDIR do not.
        ++tried;
        if (const std::optional<bool> compressed = HoldsCompressedPixelData(entry->path().string()))
            return !*compressed;
    }
    return true;
}
