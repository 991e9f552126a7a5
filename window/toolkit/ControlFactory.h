#pragma once

#include "toolkit/DialogTemplate.h"

class DialogUnits;
class QWidget;

// Makes the widget of one template control on parent, placed in pixels through units.
// A NumberEdit makes the spin box that its UpDown joins, in the edit's place; an UpDown
// makes nothing (null): the dialog finds its buddy's spin box instead. No control accepts
// drops: they go on to the dialog.
QWidget* CreateControl(const ControlTemplate& control, QWidget* parent, const DialogUnits& units);
