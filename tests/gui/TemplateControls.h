#pragma once

#include "resources/DialogTemplate.h"

#include <functional>

class QWidget;

// Checks that every control of layout is found by its id through control, is the widget its
// kind makes, and shows the template's text (a number edit shows its number instead).
void ExpectTemplateControls(const DialogTemplate& layout, const std::function<QWidget*(int id)>& control);
