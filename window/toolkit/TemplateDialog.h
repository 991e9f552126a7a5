#pragma once

#include "toolkit/DialogTemplate.h"

#include <QDialog>

#include <map>

// A dialog built from a template: its font, title, frame, place and size, and one widget per
// control, placed by converting the template's dialog units through the font's metrics.
// There is no layout manager: controls keep their places when the dialog is resized. The
// tab order is the template's order. OnInitDialog runs once, as the dialog first comes up.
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

private:
    bool initialized_ = false;
    std::map<int, QWidget*> controls_;
};
