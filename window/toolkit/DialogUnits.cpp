/*
 * Derives pixel base units from a font and scales template coordinates by them, over 4 across and
 * over 8 down.
 */
#include "toolkit/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

#include <cstdint>

namespace {
// units * base / divisor rounded to nearest, halves away from zero, without overflow.
int Scale(int units, int base, int divisor)
{
    // 7 units at base 6 over 4 give 42, plus 2 is 44, so 11 for 10.5; -7 gives -11.
    const int64_t product = int64_t{units} * base;
    const int64_t half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}
}  // namespace

DialogUnits::DialogUnits(int baseWidth, int baseHeight) : baseWidth_(baseWidth), baseHeight_(baseHeight) {}

DialogUnits DialogUnits::ForFont(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int sampleWidth = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing the 52 letters' width by 26 gives twice the average, which is then halved with
    // rounding: 339 gives 13, then 7.
    return DialogUnits((sampleWidth / 26 + 1) / 2, metrics.height());
}

int DialogUnits::ToPixelsX(int units) const
{
    return Scale(units, baseWidth_, 4);
}

int DialogUnits::ToPixelsY(int units) const
{
    return Scale(units, baseHeight_, 8);
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const
{
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height));
}
