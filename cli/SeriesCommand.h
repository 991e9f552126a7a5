#pragma once

#include "CliCommand.h"

#include <string>

// series PATH [--json]: lists the series found under PATH, a table for people or one JSON
// object per series for scripts; exit status 1 when there is none.
class SeriesCommand : public CliCommand {
public:
    SeriesCommand();
    CommandEnd Run() override;

private:
    std::string path_;
    bool json_ = false;
};
