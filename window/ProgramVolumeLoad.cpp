// The window's load: into a volume of its own, so that the program's volume keeps the series
// loaded before until the new series has passed its header pass and its first slice is read.
#include "CQuarnelDlg.h"

#include "discovery/PathSeries.h"
#include "report/DiagPrintf.h"
#include "series/LoadSeries.h"
#include "volume/TVolume.h"

#include <utility>

namespace {
// No file's header gives a negative width: one still negative after a load tells that the load
// stopped before its header pass was through (a load sets the geometry right after it).
constexpr int32_t kNoGeometryYet = -1;

// What a load keeps of the volume besides its slices, and then the slices, taken from staged.
void TakeLoaded(TVolume& program, TVolume& staged)
{
    program.width = staged.width;
    program.height = staged.height;
    program.pitchX = staged.pitchX;
    program.pitchY = staged.pitchY;
    program.pitchZ = staged.pitchZ;
    program.maxValue = staged.maxValue;
    program.minValue = staged.minValue;
    program.attributes = staged.attributes;
    program.TakeSlices(std::move(staged.slices));
}

// Volume (from 1) of series, or why it cannot be had, told on the console as the loader's
// refusals are.
Status LoadVolumeOf(TVolume& staged, const DiscoveredSeries& series, int32_t volume, const Progress& progress,
                    std::vector<std::string>& warnings)
{
    SliceFiles files;
    const Status chosen = ChooseVolume(series, volume, files);
    if (!chosen.ok()) {
        DiagPrintf("%s\n", chosen.message().c_str());
        return chosen.Printed();
    }
    return LoadSeries(staged, files, LoadOptions{}, progress, &warnings);
}
}  // namespace

Status LoadIntoProgramVolume(const LoadRequest& request, const Progress& progress, std::vector<std::string>& warnings,
                             SeriesCatalog& catalog)
{
    TVolume& program = *GetVolume();
    // The fields a load does not reach stay the program volume's, as a load in place leaves them.
    TVolume staged;
    staged.pitchZ = program.pitchZ;
    staged.maxValue = program.maxValue;
    staged.minValue = program.minValue;
    staged.attributes = program.attributes;
    staged.width = kNoGeometryYet;
    // Once the first slice is read the old series' memory goes: two volumes need not fit at once.
    Progress staging = progress;
    staging.report = [&program, &progress](int64_t done, int64_t total) {
        if (done > 0 && program.depth > 0)
            program.ReleaseSlices();
        progress.Report(done, total);
    };
    // Of a run of several volumes, the window shows the first until another is asked for.
    LoadOptions firstVolume;
    firstVolume.volume = 1;
    const Status loaded = request.series ? LoadVolumeOf(staged, *request.series, request.volume, staging, warnings)
                                         : LoadPath(staged, request.path, std::string(), firstVolume, catalog,
                                                    staging, &warnings);
    // A load that fails before its first slice is read leaves the old series in place; one
    // that fails later has let it go already.
    const bool oldSeriesKept = program.depth > 0;
    if (staged.width != kNoGeometryYet && (loaded.ok() || !oldSeriesKept))
        TakeLoaded(program, staged);
    return loaded;
}
