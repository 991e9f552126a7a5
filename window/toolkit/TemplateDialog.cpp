/*
 * Turns a template into a live dialog: the constructor sets the font, size and surface, then
 * creates the controls and records them by id in controls_. Lookups, text changes and later
 * additions go through that map. The first setVisible(true) runs OnInitDialog, which could not run
 * from the constructor, because virtual calls there do not reach the derived class.
 */
#include "toolkit/TemplateDialog.h"

#include "toolkit/ControlFactory.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/ScrollingCanvas.h"
#include "toolkit/SpinEditControl.h"

#include <QLabel>
#include <QLineEdit>

namespace {
Qt::WindowFlags FlagsOf(DialogFrame frame)
{
    const Qt::WindowFlags titleBar = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    return frame == DialogFrame::Sizing ? Qt::Window | titleBar : Qt::Dialog | titleBar | Qt::WindowCloseButtonHint;
}
}  // namespace

TemplateDialog::TemplateDialog(const DialogTemplate& layout, QWidget* parent) : QDialog(parent, FlagsOf(layout.frame))
{
    setFont(QFont(QString::fromLatin1(layout.fontFamily), layout.fontPointSize,
                  layout.boldFont ? QFont::Bold : QFont::Normal));
    // The font must be set before this, since the places and sizes below are converted through its
    // metrics.
    const DialogUnits units = DialogUnits::ForFont(font());
    setWindowTitle(QString::fromLatin1(layout.title));
    surface_ = this;
    if (layout.frame == DialogFrame::Sizing) {
        move(units.ToPixelsX(layout.x), units.ToPixelsY(layout.y));
        resize(units.ToPixelsX(layout.width), units.ToPixelsY(layout.height));
        // Made after the resize, because the canvas takes the dialog's current size as its
        // minimum.
        canvas_ = new ScrollingCanvas(*this);
        surface_ = canvas_->surface();
    } else {
        setFixedSize(units.ToPixelsX(layout.width), units.ToPixelsY(layout.height));
    }

    // An up-down must come after its buddy in the template: the lookup finds only controls already
    // made, and null would be stored for its id otherwise.
    for (const ControlTemplate& row : layout.controls) {
        // An up-down makes no widget: its buddy's spin box answers its id too.
        controls_[row.id] = row.kind == ControlKind::UpDown ? control<SpinEditControl>(row.buddy)
                                                             : CreateControl(row, surface_, units);
    }
}

QWidget* TemplateDialog::AddControl(const ControlTemplate& row)
{
    QWidget* widget = CreateControl(row, surface_, DialogUnits::ForFont(font()));
    controls_[row.id] = widget;
    return widget;
}

void TemplateDialog::SetCanvasMinimumSize(QSize size)
{
    if (canvas_ != nullptr)
        canvas_->SetMinimumSize(size);
}

QWidget* TemplateDialog::control(int id) const
{
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

void TemplateDialog::setVisible(bool visible)
{
    if (visible && !initialized_) {
        OnInitDialog();
        // Set once OnInitDialog has returned, so initialized() is still false in handlers that its
        // own changes trigger.
        initialized_ = true;
    }
    QDialog::setVisible(visible);
}

void TemplateDialog::SetControlText(int id, const QString& text)
{
    if (auto* edit = control<QLineEdit>(id))
        edit->setText(text);
    else if (auto* label = control<QLabel>(id))
        label->setText(text);
}
