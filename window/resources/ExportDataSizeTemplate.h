#pragma once

#include "toolkit/DialogTemplate.h"

// Template 130: "Export Data Size", the export's choice of output resolution and slice order.
// It gives no place of its own: the dialog comes up centred over the main window.
const DialogTemplate& ExportDataSizeTemplate();
