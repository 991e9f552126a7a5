#pragma once

#include <QColor>
#include <QRect>

#include <cstdint>

class QPainter;
class QString;

// The progress of a long step drawn inside a view: a bar of kProgressBarWidth x
// kProgressBarHeight pixels centred in the area, filled from the left in proportion to done
// of total, with a line of text centred above it. Nothing else of the area is touched.
constexpr int kProgressBarWidth = 400;
constexpr int kProgressBarHeight = 16;
const QColor kProgressFillColor(0x2f, 0x6d, 0xb5);
const QColor kProgressTroughColor(0xff, 0xff, 0xff);

// The bar's place within area (its one-pixel frame included).
QRect ProgressBarPlace(const QRect& area);

// Pixels of a bar width wide filled for done of total: 0 for a total of 0 or less, width once
// done reaches total, rounded down in between.
int ProgressFill(int width, int64_t done, int64_t total);

void PaintProgress(QPainter& painter, const QRect& area, int64_t done, int64_t total, const QString& text);
