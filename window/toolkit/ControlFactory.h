#pragma once

#include "resources/DialogTemplate.h"

class DialogUnits;
class QWidget;

// Makes the widget of one template control on parent, placed in pixels through units.
// An UpDown makes no widget of its own: it returns previous, the spin box made for the
// NumberEdit just before it, which then answers both ids and keeps the edit's place.
QWidget* CreateControl(const ControlTemplate& control, QWidget* parent, const DialogUnits& units, QWidget* previous);
