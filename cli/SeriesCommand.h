#pragma once

#include "CliCommand.h"
#include "discovery/SeriesSkip.h"

#include <string>

// series PATH [--json] [--skip localizer,derived]: lists the series found under PATH, a table
// for people or one JSON object per series for scripts, less those skipped; exit status 1 when
// none is found.
class SeriesCommand : public CliCommand {
public:
    SeriesCommand();
    CommandEnd Run() override;

private:
    std::string path_;
    bool json_ = false;
    SeriesSkip skip_;
};
