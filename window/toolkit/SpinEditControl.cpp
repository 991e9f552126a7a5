#include "toolkit/SpinEditControl.h"

#include <algorithm>

SpinEditControl::SpinEditControl(QWidget* parent) : QSpinBox(parent)
{
    setGroupSeparatorShown(true);
    m_minimum = minimum();
    m_maximum = maximum();
}

void SpinEditControl::SetRange32(int32_t minimum, int32_t maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    setRange(std::min(minimum, maximum), std::max(minimum, maximum));
}

void SpinEditControl::SetPosition32(int32_t position)
{
    setValue(HeldInRange(position));
}

void SpinEditControl::SetPositionShort(int32_t position)
{
    SetPosition32(static_cast<int16_t>(position));
}

int32_t SpinEditControl::HeldInRange(int32_t position) const
{
    if (position >= minimum() && position <= maximum())
        return position;
    if (position < m_minimum)
        position = m_minimum;
    if (position > m_maximum)
        position = m_maximum;
    return position;
}
