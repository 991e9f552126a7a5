#pragma once

#include "CliCommand.h"
#include "series/SliceOrder.h"
#include "volume/ClipBox.h"

#include <optional>
#include <utility>

// render FOLDER OUT.png: writes the 700 x 700 picture the view would show as a PNG.
class RenderCommand : public CliCommand {
public:
    RenderCommand();
    CommandEnd Run() override;

private:
    std::string folder_;
    SliceOrder order_ = SliceOrder::Automatic;
    std::string output_;
    std::optional<int> slice_;
    std::optional<std::pair<int, int>> window_;
    std::optional<ClipBox> clip_;
};
