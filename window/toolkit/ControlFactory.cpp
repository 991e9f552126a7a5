/*
 * Turns one ControlTemplate into a Qt widget in two steps. MakeWidget chooses the class and the
 * settings that depend on the kind; CreateControl then applies what all kinds share, the refusal
 * of drops and the pixel geometry. A null from the first step skips the second and is passed on,
 * so callers must expect it.
 */
#include "toolkit/ControlFactory.h"

#include "toolkit/DialogUnits.h"
#include "toolkit/FramedView.h"
#include "toolkit/SliderControl.h"
#include "toolkit/SpinEditControl.h"
#include "toolkit/WholeTextEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {
QWidget* MakeWidget(const ControlTemplate& control, QWidget* parent)
{
    const QString text = QString::fromLatin1(control.text);
    switch (control.kind) {
    case ControlKind::StaticText: {
        auto* label = new QLabel(text, parent);
        // QLabel would otherwise guess the format and could render text that looks like markup as
        // rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::Edit:
    case ControlKind::ReadOnlyEdit: {
        auto* edit = new WholeTextEdit(text, parent);
        edit->setReadOnly(control.kind == ControlKind::ReadOnlyEdit);
        return edit;
    }
    case ControlKind::NumberEdit:
        return new SpinEditControl(parent);
    case ControlKind::VerticalSlider:
        return new SliderControl(Qt::Vertical, parent);
    case ControlKind::HorizontalSlider:
        return new SliderControl(Qt::Horizontal, parent);
    case ControlKind::PushButton:
        return new QPushButton(text, parent);
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(text, parent);
        button->setDefault(true);
        return button;
    }
    case ControlKind::HiddenPushButton: {
        auto* button = new QPushButton(text, parent);
        button->setFocusPolicy(Qt::NoFocus);
        // An explicit hide also keeps the button hidden when its parent is shown later.
        button->hide();
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(text, parent);
    case ControlKind::BlackFrame:
        return new FramedView(parent);
    case ControlKind::UpDown:
        // Leaves the switch for the null return below; without a default label, the compiler can
        // warn about a kind added later.
        break;
    }
    return nullptr;
}
}  // namespace

QWidget* CreateControl(const ControlTemplate& control, QWidget* parent, const DialogUnits& units)
{
    QWidget* widget = MakeWidget(control, parent);
    if (widget == nullptr)
        return nullptr;
    // Drops are the dialog's: an edit would take a dropped folder's path as text.
    widget->setAcceptDrops(false);
    // A widget built of several, such as a spin box with its line edit, has inner widgets with
    // drop settings of their own, so each is switched off too.
    for (QWidget* part : widget->findChildren<QWidget*>())
        part->setAcceptDrops(false);
    widget->setGeometry(units.ToPixels(control.x, control.y, control.width, control.height));
    return widget;
}
