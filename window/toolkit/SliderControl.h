#pragma once

#include <QSlider>

#include <cstdint>

// A slider whose range and position, when the program sets them, notify nothing: only the
// user's moves (dragging, keys, page clicks, the wheel) emit valueChanged. A vertical one
// shows its smallest value at the top, and its Up key moves the thumb up.
// A position is held within the range by raising it to the minimum first, then lowering it
// to the maximum; so a reversed range (minimum above maximum, as [1, 0] for no slices) holds
// its maximum only.
class SliderControl : public QSlider {
    Q_OBJECT
public:
    SliderControl(Qt::Orientation orientation, QWidget* parent);

    void SetRange(int32_t minimum, int32_t maximum);
    void SetPosition(int32_t position);
    int32_t Position() const { return value(); }
};
