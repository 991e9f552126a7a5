#pragma once

#include "CliCommand.h"
#include "CliLoad.h"
#include "ExportArguments.h"

#include <string>

// convert FOLDER OUT: exports the series as the window's export button does.
class ConvertCommand : public CliCommand {
public:
    ConvertCommand();
    CommandEnd Run() override;
    // Converts series, found under FOLDER already, as Run would convert it once chosen, on
    // workers threads (0: every core), streamed so that memory stays a few slices: a whole
    // archive runs one such convert per series, its line read from the same options.
    CommandEnd RunOn(const DiscoveredSeries& series, int32_t workers);

private:
    SeriesArguments series_;
    std::string out_;
    ExportArguments export_;
};
