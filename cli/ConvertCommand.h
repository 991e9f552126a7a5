#pragma once

#include "CliCommand.h"
#include "CliLoad.h"
#include "ExportArguments.h"

#include <string>
#include <vector>

// convert FOLDER OUT: exports the series as the window's export button does.
class ConvertCommand : public CliCommand {
public:
    ConvertCommand();
    CommandEnd Run() override;
    // Converts series, found already, into out with the options this command's line read, as
    // Run would convert it once chosen, on workers threads (0: every core), streamed so that
    // memory stays a few slices: a whole archive runs one such convert per series, several at
    // once (the command is not changed). written: as ConvertSeries sets it.
    CommandEnd RunOn(const DiscoveredSeries& series, const std::string& out, int32_t workers,
                     std::vector<std::string>& written) const;

private:
    SeriesArguments series_;
    std::string out_;
    ExportArguments export_;
};
