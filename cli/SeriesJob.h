#pragma once

#include "archive/ManifestEntry.h"
#include "ConvertCommand.h"
#include "discovery/SeriesCatalog.h"

#include <cstdint>
#include <string>

// One series of a whole archive to convert, and where.
struct SeriesJob {
    const DiscoveredSeries* series = nullptr;
    std::string name;         // its output name in outDir
    std::string fingerprint;  // SourceFingerprint of its files before the conversion
};

// Converts job's series into outDir/NAME as "quarnel-cli convert" does, with the options convert
// read from the line (ConvertCommand::RunOn), on workers threads, and returns the manifest entry
// of how it went (options: optionsText, those options as written; outputs: the files the
// export put in place, named without their folder). Its console lines, those the convert would
// print, go to outDir/NAME.log and into lines. Must be called on a thread that has no
// ConsoleCapture of its own in use by someone else.
ManifestEntry RunSeriesJob(const SeriesJob& job, const std::string& outDir, const ConvertCommand& convert,
                           const std::string& optionsText, int32_t workers, std::string& lines);
