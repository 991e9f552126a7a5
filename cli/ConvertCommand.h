#pragma once

#include "CliCommand.h"
#include "CliLoad.h"
#include "export/SliceSource.h"
#include "volume/ClipBox.h"

#include <optional>

// convert FOLDER OUT: exports the series as the window's export button does.
class ConvertCommand : public CliCommand {
public:
    ConvertCommand();
    CommandEnd Run() override;

private:
    CommandEnd Export(SliceSource& source);

    SeriesArguments series_;
    std::string out_;
    std::optional<ClipBox> clip_;
    std::optional<int> size_;
    bool flip_ = false;
    bool nrrd_ = false;
    bool stream_ = false;
};
