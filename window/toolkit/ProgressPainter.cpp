/*
 * Computes a progress bar's place and filled width, and paints the bar with a line of text; the
 * two helpers need no painter, and PaintProgress calls both.
 */
#include "toolkit/ProgressPainter.h"

#include <QPainter>
#include <QString>

namespace {
constexpr int kTextGap = 8;  // pixels between the text's line and the bar
}

QRect ProgressBarPlace(const QRect& area)
{
    const QPoint centre = area.center();
    return QRect(centre.x() - kProgressBarWidth / 2, centre.y() - kProgressBarHeight / 2, kProgressBarWidth,
                 kProgressBarHeight);
}

int ProgressFill(int width, int64_t done, int64_t total)
{
    if (total <= 0 || done <= 0)
        return 0;
    if (done >= total)
        return width;
    // Dividing as doubles avoids overflowing a 64-bit done * width; for a width of 398, 1 of 3
    // gives 132.67, cut to 132.
    return static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * width);
}

void PaintProgress(QPainter& painter, const QRect& area, int64_t done, int64_t total, const QString& text)
{
    const QRect bar = ProgressBarPlace(area);
    const QRect inside = bar.adjusted(1, 1, -1, -1);
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than its rectangle in each direction, so
    // the rectangle is shrunk to keep the frame within bar.
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    painter.fillRect(inside, kProgressTroughColor);
    painter.fillRect(QRect(inside.topLeft(), QSize(ProgressFill(inside.width(), done, total), inside.height())),
                     kProgressFillColor);
    const int lineHeight = painter.fontMetrics().height();
    const QRect line(area.left(), bar.top() - kTextGap - lineHeight, area.width(), lineHeight);
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, text);
    painter.restore();
}
