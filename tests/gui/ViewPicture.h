#pragma once

#include "view/PlaneView.h"
#include "view/ViewSettings.h"

#include <QImage>

#include <optional>
#include <string>

// Compares a 700 x 700 image of the view with what RenderSlice makes of the program's volume
// under settings: the one-pixel ring is black, pixel (1 + c, 1 + r) shows picture pixel
// (c, r). Returns "" when they agree, else the first difference.
std::string CompareWithRenderSlice(const QImage& view, const ViewSettings& settings);
// The same with what RenderPlane makes of it.
std::string CompareWithRenderPlane(const QImage& view, int windowMin, int windowMax, const ClipBox& clip,
                                   const PlaneView& plane);

// Where a 700 x 700 black frame begins in a screenshot: the first run of 700 black pixels,
// scanning rows from the top. (-1, -1) when there is none.
QPoint FindViewFrame(const QImage& screenshot);

// The filled width of the progress bar that a 700 x 700 image of the view shows during a
// load: its frame black, its inside row a run of the fill colour, then the trough's. Nothing
// when the view shows no such bar.
std::optional<int> ShownProgressFill(const QImage& view);
