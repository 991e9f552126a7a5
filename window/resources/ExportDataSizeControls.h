#pragma once

// The control ids of template 130, the export size dialog: the template, the dialog and the
// tests name a control by these. 1028 and 1029 are also ids of the main window's template,
// for other controls there. The dialog adds 1031 beyond the template for a run of volumes.
enum ExportDataSizeControl : int {
    ExportSizeOkButtonId = 1,
    ResolutionSliderId = 1028,          // the output count along x
    ResolutionTextId = 1029,            // the output counts and the file's size
    FlipStackOrderCheckId = 1030,
    AllVolumesCheckId = 1031,           // beyond the template: every volume of a run in one file
};
