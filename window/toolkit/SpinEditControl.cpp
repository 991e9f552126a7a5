/*
 * Keeps the range as given beside QSpinBox's ordered one, so that positions can be clamped in a
 * fixed order before setValue.
 */
#include "toolkit/SpinEditControl.h"

#include <algorithm>

SpinEditControl::SpinEditControl(QWidget* parent) : QSpinBox(parent)
{
    setGroupSeparatorShown(true);
    minimum_ = minimum();
    maximum_ = maximum();
}

void SpinEditControl::SetRange(int32_t minimum, int32_t maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    setRange(std::min(minimum, maximum), std::max(minimum, maximum));
}

void SpinEditControl::SetPosition(int32_t position)
{
    setValue(HeldInRange(position));
}

void SpinEditControl::SetPositionFromLow16Bits(int32_t position)
{
    // The cast wraps before clamping: 65535 becomes -1 and 65536 becomes 0.
    SetPosition(static_cast<int16_t>(position));
}

int32_t SpinEditControl::HeldInRange(int32_t position) const
{
    // Without this early return a reversed range would lose numbers: for [0, -1], 0 would be
    // lowered to -1, as 5 is.
    if (position >= minimum() && position <= maximum())
        return position;
    if (position < minimum_)
        position = minimum_;
    if (position > maximum_)
        position = maximum_;
    return position;
}
