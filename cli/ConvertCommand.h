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

private:
    SeriesArguments series_;
    std::string out_;
    ExportArguments export_;
};
