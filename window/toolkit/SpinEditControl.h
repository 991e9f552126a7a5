#pragma once

#include <QSpinBox>

#include <cstdint>

// An edit with its up-down: one spin box that answers both template ids. It shows its
// 32-bit position as a decimal with the locale's thousands separators. Every change of the
// number shown, by the user (typing, arrows) or by the program, emits textChanged, the
// edit's change notification; setting the position it already shows emits nothing. A number
// typed outside the range is not taken up: the position stays.
// The range may be reversed (minimum above maximum, as [0, -1] for an axis of no voxels):
// it then holds the numbers from maximum to minimum. A position set by the program outside
// the range is raised to the minimum first, then lowered to the maximum, so that on a
// reversed range it becomes the maximum.
class SpinEditControl : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEditControl(QWidget* parent);

    // A range change that moves the position into the range is a change of the number shown.
    void SetRange(int32_t minimum, int32_t maximum);
    void SetPosition(int32_t position);
    // The 16-bit hand-over: only the low 16 bits of position count, as a signed value,
    // which is then held within the range.
    void SetPositionFromLow16Bits(int32_t position);
    int32_t Position() const { return value(); }

private:
    int32_t HeldInRange(int32_t position) const;

    // The range as the program set it, possibly reversed; QSpinBox holds it in order.
    int32_t minimum_ = 0;
    int32_t maximum_ = 0;
};
