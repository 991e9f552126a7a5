#pragma once

#include "CliCommand.h"
#include "CliLoad.h"

// info FOLDER: loads the series and prints the volume's size, pitch and value range as one
// JSON line on standard output.
class InfoCommand : public CliCommand {
public:
    InfoCommand();
    CommandEnd Run() override;

private:
    SeriesArguments series_;
};
