#pragma once

#include "toolkit/DialogTemplate.h"

class TemplateDialog;

// Checks, before the dialog is first shown, that every control of layout is found by its id,
// is the widget its kind makes, stands in its template place (converted through the dialog's
// font) and shows the template's text; an up-down answers with its buddy edit's spin box,
// which keeps the edit's place and shows its number instead of a text.
void ExpectTemplateControls(const TemplateDialog& dialog, const DialogTemplate& layout);
