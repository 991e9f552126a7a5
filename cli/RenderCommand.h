#pragma once

#include "CliCommand.h"
#include "CliLoad.h"
#include "view/PlaneView.h"
#include "volume/ClipBox.h"

#include <optional>
#include <utility>

// render FOLDER OUT.png: writes the 700 x 700 picture the view would show as a PNG: a slice, or
// with --plane coronal or sagittal the reformat at a row or a column (--at).
class RenderCommand : public CliCommand {
public:
    RenderCommand();
    CommandEnd Run() override;

private:
    SeriesArguments series_;
    std::string output_;
    std::optional<int> slice_;
    std::optional<std::pair<int, int>> window_;
    std::optional<ClipBox> clip_;
    ViewPlane plane_ = ViewPlane::Axial;
    std::optional<int> at_;
};
