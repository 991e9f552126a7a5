#include "toolkit/SpinEditControl.h"

#include <algorithm>

SpinEditControl::SpinEditControl(QWidget* parent) : QSpinBox(parent)
{
    setGroupSeparatorShown(true);
}

void SpinEditControl::SetRange32(int32_t minimum, int32_t maximum)
{
    setRange(minimum, maximum);
}

void SpinEditControl::SetPosition32(int32_t position)
{
    setValue(position);
}

void SpinEditControl::SetPositionShort(int32_t position)
{
    const int16_t shortPosition = static_cast<int16_t>(position);
    setValue(std::clamp<int32_t>(shortPosition, minimum(), maximum()));
}
