#pragma once

// The numeric ids of the dialog templates' controls: the templates, the handlers and the
// tests name a control by these. Template 102 (the main window) uses 1000..1029 with 1010
// left out; template 130 (the export size dialog) uses 1 and 1028..1030, so 1028 and 1029
// stand for one control in each. An up-down shares the spin box of the edit its template
// row names as buddy: either id finds that spin box.
enum ControlId : int {
    // Template 102, the main window.
    InformationTextId = 1000,           // the volume's pitches and resolution, two lines
    SliceSliderId = 1001,               // vertical; the last slice at the top
    SliceIndexEditId = 1002,            // read-only: the index of the slice shown
    WindowMinSliderId = 1003,
    WindowMinEditId = 1004,             // shows the slider's position; never read
    WindowLevelLabelId = 1005,
    WindowMinLabelId = 1006,
    WindowMaxSliderId = 1007,
    WindowMaxEditId = 1008,             // shows the slider's position; never read
    WindowMaxLabelId = 1009,
    ExportSignedShortButtonId = 1011,
    ClipXLabelId = 1012,
    ClipXMinUpDownId = 1013,
    ClipXMinEditId = 1014,
    ClipXMaxEditId = 1015,
    ClipXMaxUpDownId = 1016,
    ClipYMinEditId = 1017,
    ClipYMinUpDownId = 1018,
    ClipYMaxEditId = 1019,
    ClipYMaxUpDownId = 1020,
    ClipYLabelId = 1021,
    ClipZMinEditId = 1022,
    ClipZMinUpDownId = 1023,
    ClipZMaxEditId = 1024,
    ClipZMaxUpDownId = 1025,
    ClipZLabelId = 1026,
    SliceViewId = 1027,                 // the black frame the slice is drawn in
    QuitButtonId = 1028,
    ExportUnsignedShortButtonId = 1029,  // hidden, never used

    // Template 130, the export size dialog.
    ExportSizeOkButtonId = 1,
    ResolutionSliderId = 1028,          // the output count along x
    ResolutionTextId = 1029,            // the output counts and the file's size
    FlipStackOrderCheckId = 1030,
};
