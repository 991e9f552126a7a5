/*
 * Answers what a series holds, volume by volume, from lists that refer to each other: volumes
 * holds indexes into names, and headers matches names entry by entry when the two are equally
 * long. Empty volumes stand for one volume made of all the files, so that case is settled before
 * volumes is indexed. A volume number passed in counts from 0 and is not range-checked here.
 */
#include "discovery/SeriesCatalog.h"

namespace {
// The images of volume (from 0) of series: a mosaic's tiles, or its files.
int32_t ImagesIn(const DiscoveredSeries& series, int32_t volume)
{
    const std::vector<int32_t>& files = series.volumes[static_cast<size_t>(volume)];
    // Without an images list each file is one image. With one, the volume's first file holds them
    // all, and its own header tells how many.
    if (series.images.empty())
        return static_cast<int32_t>(files.size());
    const ImageHeader& header = *series.headers[static_cast<size_t>(files.front())];
    return static_cast<int32_t>(header.layout.images.size());
}
}  // namespace

int32_t DiscoveredSeries::sliceCount() const
{
    if (!images.empty())
        return static_cast<int32_t>(images.size());
    return static_cast<int32_t>(volumes.empty() ? names.size() : volumes.front().size());
}

SliceFiles DiscoveredSeries::files(int32_t volume) const
{
    if (volumes.empty())
        return SliceFiles{folder, names, images, headers};
    SliceFiles files{folder, {}, images, {}};
    for (const int32_t file : volumes[static_cast<size_t>(volume)]) {
        files.names.push_back(names[static_cast<size_t>(file)]);
        // Headers go along only when there is one per name; otherwise the list stays empty instead
        // of pairing files with the wrong headers.
        if (headers.size() == names.size())
            files.headers.push_back(headers[static_cast<size_t>(file)]);
    }
    return files;
}

std::string DiscoveredSeries::VolumeProblem(int32_t volume) const
{
    // One volume has nothing to differ from, and without a header per file the counts cannot be
    // compared: neither is reported as a problem.
    if (volumes.empty() || headers.size() != names.size())
        return std::string();
    const int32_t first = ImagesIn(*this, 0);
    const int32_t these = ImagesIn(*this, volume);
    // files() gives every volume the same images list, so that list must fit too: with 36 images
    // listed, a file of 35 tiles is a problem.
    if (these == first && (images.empty() || static_cast<int32_t>(images.size()) == first))
        return std::string();
    return "volume " + std::to_string(volume + 1) + " of " + std::to_string(volumeCount()) + " holds " +
           std::to_string(these) + " images where volume 1 holds " + std::to_string(first) + " (its first file: " +
           names[static_cast<size_t>(volumes[static_cast<size_t>(volume)].front())] + ")";
}

double DiscoveredSeries::RepetitionSeconds() const
{
    if (headers.empty())
        return 0.0;
    // Held in milliseconds: 2000 gives 2.0. A missing or negative time ends as 0.
    const double milliseconds = headers.front()->acquisition.repetitionTime.value_or(0.0);
    return milliseconds > 0.0 ? milliseconds / 1000.0 : 0.0;
}

std::vector<DiffusionGradient> DiscoveredSeries::Gradients() const
{
    if (headers.size() != names.size() || headers.empty())
        return {};
    std::vector<DiffusionGradient> gradients;
    // A series without volumes goes through the same loop as one volume led by file 0.
    const std::vector<std::vector<int32_t>> each = volumes.empty() ? std::vector<std::vector<int32_t>>{{0}} : volumes;
    for (const std::vector<int32_t>& volume : each) {
        const ImageHeader& header = *headers[static_cast<size_t>(volume.front())];
        // One volume without a b-value empties the whole result, so the list has either an entry
        // for every volume or none.
        if (header.diffusionBValue < 0.0)
            return {};
        DiffusionGradient gradient;
        gradient.bValue = header.diffusionBValue;
        gradient.hasDirection = header.hasDiffusionDirection;
        gradient.direction = {header.diffusionDirection[0], header.diffusionDirection[1], header.diffusionDirection[2]};
        gradients.push_back(gradient);
    }
    return gradients;
}
