#pragma once

// The control ids of template 102, the main window: the template, the handlers and the tests
// name a control by these. They run from 1000 to 1029 with 1010 left out; the window adds
// 1031 to 1036 beyond the template. An up-down shares the spin box of the edit its template
// row names as buddy: either id finds that spin box.
enum MainDialogControl : int {
    InformationTextId = 1000,           // the volume's pitches and resolution, two lines
    SliceSliderId = 1001,               // vertical; the last slice at the top
    SliceIndexEditId = 1002,            // the index of the slice shown; a number typed there goes to it
    WindowMinSliderId = 1003,
    WindowMinEditId = 1004,             // shows the slider's position; a number typed there moves it
    WindowLevelLabelId = 1005,
    WindowMinLabelId = 1006,
    WindowMaxSliderId = 1007,
    WindowMaxEditId = 1008,             // shows the slider's position; a number typed there moves it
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
    OpenButtonId = 1031,                // beyond the template: chooses a folder to load
    PointerTextId = 1032,               // beyond the template, under the view: what the pointer is over
    ExportStatusTextId = 1033,          // beyond the template, under the export button: what the last export wrote
    VolumeLabelId = 1034,               // beyond the template, under the slice slider, with a run of volumes only
    VolumeEditId = 1035,                // the same: the volume shown, from 1; a number chosen there loads it
    VolumeCountTextId = 1036,           // the same: "of N", the run's volumes
};
