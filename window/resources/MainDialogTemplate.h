#pragma once

#include "toolkit/DialogTemplate.h"

// Template 102: the main window, "Drop A Folder Containing DCMs", with its 29 controls.
const DialogTemplate& MainDialogTemplate();
