/*
 * Turns one load or scan of a path into a plain record that tests can compare with another.
 * LoadSeriesAt runs the chosen reader under a console capture, then copies the results out of the
 * volume or the scan, so the record outlives both. ExpectSameSeries compares two such records
 * field by field and leaves the voxel places to ExpectSamePlace, which tolerates rounding.
 */
#include "tests/discovery/LoadedSeries.h"

#include "discovery/PathSeries.h"
#include "tests/support/StderrCapture.h"
#include "volume/TVolume.h"

#include <gtest/gtest.h>

std::vector<float> LoadedSeries::FirstValues() const
{
    std::vector<float> first;
    const size_t slice = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Without the slice > 0 test, a zero width or height beside stored values would loop forever.
    // Three 4 x 4 slices give indices 0, 16 and 32.
    for (size_t at = 0; slice > 0 && at < values.size(); at += slice)
        first.push_back(values[at]);
    return first;
}

LoadedSeries LoadSeriesAt(const std::string& path, const std::string& choice, bool stream, int32_t volumeChosen)
{
    LoadOptions options;
    options.volume = volumeChosen;
    TVolume volume;
    SeriesScan scan;
    SeriesCatalog catalog;
    // Must exist before the read starts, or its first lines would be missed.
    StderrCapture console;
    LoadedSeries loaded;
    loaded.status = stream ? ScanPath(scan, path, choice, options, catalog)
                           : LoadPath(volume, path, choice, options, catalog);
    loaded.console = console.text();
    // A scan leaves width, height, pitchX, pitchY and values at their defaults, so its record
    // cannot equal a loaded one in ExpectSameSeries.
    if (stream) {
        const AxisCounts& counts = scan.geometry.counts;
        loaded.depth = counts.z;
        loaded.pitchZ = scan.geometry.pitches.z;
        loaded.firstVoxel = VoxelToPatient(scan.attributes, scan.geometry.pitches, 0, 0, 0);
        loaded.lastVoxel = VoxelToPatient(scan.attributes, scan.geometry.pitches, counts.x - 1, counts.y - 1, counts.z - 1);
        return loaded;
    }
    loaded.width = volume.width;
    loaded.height = volume.height;
    loaded.depth = volume.depth;
    loaded.pitchX = volume.pitchX;
    loaded.pitchY = volume.pitchY;
    loaded.pitchZ = volume.pitchZ;
    loaded.firstVoxel = VoxelToPatient(volume, 0, 0, 0);
    loaded.lastVoxel = VoxelToPatient(volume, volume.width - 1, volume.height - 1, volume.depth - 1);
    // Slices are appended in order of k, so value i of slice k lands at k * width * height + i.
    for (int32_t k = 0; k < volume.depth; ++k)
        loaded.values.insert(loaded.values.end(), volume.slices[k], volume.slices[k] + volume.width * volume.height);
    return loaded;
}

void ExpectSameSeries(const LoadedSeries& loaded, const LoadedSeries& twin)
{
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(loaded.status.ok()) << loaded.status.message() << "\n" << loaded.console;
    ASSERT_TRUE(twin.status.ok()) << twin.status.message();
    EXPECT_EQ(loaded.console, twin.console);
    EXPECT_EQ(loaded.width, twin.width);
    EXPECT_EQ(loaded.height, twin.height);
    EXPECT_EQ(loaded.depth, twin.depth);
    EXPECT_EQ(loaded.pitchX, twin.pitchX);
    EXPECT_EQ(loaded.pitchY, twin.pitchY);
    // Allows a few units in the last place, where the in-plane pitches must match exactly.
    EXPECT_DOUBLE_EQ(loaded.pitchZ, twin.pitchZ);
    EXPECT_EQ(loaded.values, twin.values);
    ExpectSamePlace(loaded.firstVoxel, twin.firstVoxel);
    ExpectSamePlace(loaded.lastVoxel, twin.lastVoxel);
}

void ExpectSamePlace(const std::optional<PatientVector>& place, const std::optional<PatientVector>& twin)
{
    // Once this holds, testing place alone is enough before both are dereferenced.
    ASSERT_EQ(place.has_value(), twin.has_value());
    if (!place)
        return;
    // The twins' positions are written with 6 decimals.
    EXPECT_NEAR(place->x, twin->x, 1e-5);
    EXPECT_NEAR(place->y, twin->y, 1e-5);
    EXPECT_NEAR(place->z, twin->z, 1e-5);
}
