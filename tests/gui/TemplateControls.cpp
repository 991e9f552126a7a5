/*
 * Compares a built dialog with the template it came from, one row at a time. A row's id leads to a
 * widget, casts to Qt and toolkit classes decide whether that widget fits the row's kind, and its
 * geometry and text are then held against the row. A missing widget ends the walk, while other
 * mismatches are recorded and the walk goes on.
 */
#include "tests/gui/TemplateControls.h"

#include "toolkit/DialogUnits.h"
#include "toolkit/FramedView.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "toolkit/TemplateDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
bool IsSlider(QWidget* widget, Qt::Orientation orientation)
{
    auto* slider = qobject_cast<SliderControl*>(widget);
    return slider != nullptr && slider->orientation() == orientation && slider->tickPosition() == QSlider::NoTicks;
}

bool IsEdit(QWidget* widget, bool readOnly)
{
    auto* edit = qobject_cast<QLineEdit*>(widget);
    return edit != nullptr && edit->isReadOnly() == readOnly;
}

bool HasKind(QWidget* widget, ControlKind kind)
{
    auto* button = qobject_cast<QPushButton*>(widget);
    switch (kind) {
    case ControlKind::StaticText:
        return qobject_cast<QLabel*>(widget) != nullptr;
    case ControlKind::Edit:
        return IsEdit(widget, false);
    case ControlKind::ReadOnlyEdit:
        return IsEdit(widget, true);
    case ControlKind::NumberEdit:
    // Both rows of a spin pair lead to the same widget, so both kinds ask for the same class.
    case ControlKind::UpDown:
        return qobject_cast<SpinEditControl*>(widget) != nullptr;
    case ControlKind::VerticalSlider:
        return IsSlider(widget, Qt::Vertical);
    case ControlKind::HorizontalSlider:
        return IsSlider(widget, Qt::Horizontal);
    case ControlKind::PushButton:
        // Asks whether the button would show if its parent did; isVisible() would be false for
        // every button until the dialog is shown.
        return button != nullptr && !button->isDefault() && button->isVisibleTo(widget->parentWidget());
    case ControlKind::DefaultPushButton:
        return button != nullptr && button->isDefault();
    case ControlKind::HiddenPushButton:
        return button != nullptr && !button->isVisibleTo(widget->parentWidget());
    case ControlKind::CheckBox:
        return qobject_cast<QCheckBox*>(widget) != nullptr;
    case ControlKind::BlackFrame:
        return qobject_cast<FramedView*>(widget) != nullptr;
    }
    return false;
}

QString TextOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    // The base class covers push buttons and check boxes alike.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    return "";
}
}  // namespace

void ExpectTemplateControls(const TemplateDialog& dialog, const DialogTemplate& layout)
{
    const DialogUnits units = DialogUnits::ForFont(dialog.font());
    for (const ControlTemplate& row : layout.controls) {
        SCOPED_TRACE(row.id);
        QWidget* widget = dialog.control(row.id);
        // Returns from the function on null, since the checks below dereference the widget.
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(HasKind(widget, row.kind));
        if (row.kind == ControlKind::UpDown) {
            EXPECT_EQ(widget, dialog.control(row.buddy));
            // The shared widget has the edit's rectangle, not this row's: with an edit at 4, 4,
            // 30, 12 and an up-down at 34, 4, 9, 12, it stands at the former.
            continue;
        }
        EXPECT_EQ(widget->geometry(), units.ToPixels(row.x, row.y, row.width, row.height));
        if (row.kind != ControlKind::NumberEdit) {
            EXPECT_EQ(TextOf(widget), QString::fromLatin1(row.text));
        }
    }
}
