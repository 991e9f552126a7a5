#pragma once

#include "resources/DialogTemplate.h"

// Template 102: the main window, "Drop A Folder Containing DCMs", with its 29 controls.
const DialogTemplate& MainDialogTemplate();
