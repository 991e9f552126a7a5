#pragma once

#include <QRect>

class QFont;

// Converts a dialog template's dialog units into device pixels through its font's metrics:
// a horizontal unit is a quarter of the font's average character width, a vertical unit an
// eighth of its line height, rounded to the nearest pixel (halves away from zero).
class DialogUnits {
public:
    // baseWidth: average character width, baseHeight: line height, both in pixels (> 0).
    DialogUnits(int baseWidth, int baseHeight);

    // The base units of font: the width of "A".."Z" "a".."z" over 52, rounded, and its height.
    static DialogUnits ForFont(const QFont& font);

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int width, int height) const;

    int baseWidth() const { return baseWidth_; }
    int baseHeight() const { return baseHeight_; }

private:
    int baseWidth_;
    int baseHeight_;
};
