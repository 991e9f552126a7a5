/*
 * Wraps QSlider's range and position setters in signal blockers and turns vertical sliders upside
 * down.
 */
#include "toolkit/SliderControl.h"

#include <QSignalBlocker>

#include <algorithm>

SliderControl::SliderControl(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    setTickPosition(QSlider::NoTicks);
    if (orientation == Qt::Vertical) {
        setInvertedAppearance(true);
        setInvertedControls(true);
    }
}

void SliderControl::SetRange(int32_t minimum, int32_t maximum)
{
    const QSignalBlocker quiet(this);
    // A range of [1, 0] reaches QSlider as [0, 0], so every position becomes 0.
    setRange(std::min(minimum, maximum), maximum);
}

void SliderControl::SetPosition(int32_t position)
{
    const QSignalBlocker quiet(this);
    setValue(position);
}
