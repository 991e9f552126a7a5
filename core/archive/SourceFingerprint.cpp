/*
 * Folds a series' folder, then each file's name, size and modification time, then the image
 * numbers into one running hash, so the order of names and images counts too.
 */
#include "archive/SourceFingerprint.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

namespace {
class Fnv1a {
public:
    void Add(const void* bytes, size_t count)
    {
        const auto* byte = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < count; ++i)
            hash_ = (hash_ ^ byte[i]) * 0x100000001b3ULL;
    }
    // The terminating zero is hashed as well, so that "ab", "c" and "a", "bc" feed different
    // bytes.
    void Add(const std::string& text) { Add(text.c_str(), text.size() + 1); }
    void Add(int64_t number) { Add(&number, sizeof number); }
    uint64_t hash() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ULL;
};
}  // namespace

std::string SourceFingerprint(const DiscoveredSeries& series)
{
    Fnv1a fold;
    fold.Add(series.folder);
    for (const std::string& name : series.names) {
        fold.Add(name);
        struct stat status {};
        if (stat((series.folder + "/" + name).c_str(), &status) != 0)
            return std::string();
        fold.Add(static_cast<int64_t>(status.st_size));
        fold.Add(static_cast<int64_t>(status.st_mtim.tv_sec));
        fold.Add(static_cast<int64_t>(status.st_mtim.tv_nsec));
    }
    for (const int32_t image : series.images)
        fold.Add(int64_t{image});
    // Sixteen digits and the terminating zero; small hashes are padded with zeros to the same
    // length.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fold.hash()));
    return hex;
}
