#pragma once

#include "toolkit/DialogTemplate.h"

#include <QDialog>

#include <map>

class ScrollingCanvas;

// A dialog built from a template: its font, title, frame, place and size, and one widget per
// control, placed by converting the template's dialog units through the font's metrics.
// There is no layout manager: controls keep their places when the dialog is resized. The
// tab order is the template's order. OnInitDialog runs once, as the dialog first comes up.
// A sizing dialog's controls lie on a canvas that scrolls when the dialog is smaller than
// it (a screen smaller than the dialog, or the user shrinking it), so that every control
// stays reachable at its own size.
class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    // The control with a template id; an up-down's id and its buddy edit's id give the same
    // spin box. Null for an id the template does not have.
    QWidget* control(int id) const;
    // The same, as the widget class its kind makes; null when it is not one.
    template <class Control>
    Control* control(int id) const
    {
        return qobject_cast<Control*>(control(id));
    }

    // Runs OnInitDialog as the dialog first comes up, before it is shown.
    void setVisible(bool visible) override;

protected:
    TemplateDialog(const DialogTemplate& layout, QWidget* parent);

    virtual void OnInitDialog() = 0;
    // Whether OnInitDialog has finished.
    bool initialized() const { return initialized_; }
    // Shows text in an edit or a static; any other control is left as it is.
    void SetControlText(int id, const QString& text);
    // Makes a control beyond the template's, after them in the tab order, found by its id.
    QWidget* AddControl(const ControlTemplate& row);
    // A sizing dialog's canvas is at least this large (pixels); without a call, the size the
    // template gives.
    void SetCanvasMinimumSize(QSize size);

private:
    bool initialized_ = false;
    ScrollingCanvas* canvas_ = nullptr;  // a sizing dialog's
    QWidget* surface_ = nullptr;         // the controls' parent: the dialog itself, or its canvas
    std::map<int, QWidget*> controls_;
};
