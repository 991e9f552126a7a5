#include "resources/MainDialogTemplate.h"

const DialogTemplate& MainDialogTemplate()
{
    using K = ControlKind;
    static const DialogTemplate dialog = {
        102, "Drop A Folder Containing DCMs", 0, 0, 400, 373, "Calibri", 11, true,
        {
            {1000, K::StaticText, "line1\nline2", 3, 4, 148, 17},
            {1002, K::ReadOnlyEdit, "", 1, 57, 26, 12},
            {1001, K::VerticalSlider, "", 7, 70, 14, 167},
            {1005, K::StaticText, "Win. Lv.", 157, 8, 24, 8},
            {1006, K::StaticText, "Min", 186, 2, 14, 8},
            {1004, K::Edit, "", 201, 0, 23, 12},
            {1003, K::HorizontalSlider, "", 225, 2, 107, 9},
            {1009, K::StaticText, "Max", 186, 15, 13, 8},
            {1008, K::Edit, "", 201, 13, 23, 12},
            {1007, K::HorizontalSlider, "", 225, 15, 107, 9},
            {1012, K::StaticText, "clipping X:", 12, 35, 33, 8},
            {1014, K::NumberEdit, "", 46, 28, 33, 12},
            {1013, K::UpDown, "", 79, 26, 9, 14},
            {1015, K::NumberEdit, "", 46, 41, 33, 12},
            {1016, K::UpDown, "", 79, 39, 9, 14},
            {1021, K::StaticText, "Y:", 93, 35, 8, 8},
            {1017, K::NumberEdit, "", 102, 27, 36, 12},
            {1018, K::UpDown, "", 129, 25, 9, 14},
            {1019, K::NumberEdit, "", 102, 40, 36, 12},
            {1020, K::UpDown, "", 129, 38, 9, 14},
            {1026, K::StaticText, "Z:", 145, 35, 8, 8},
            {1022, K::NumberEdit, "", 154, 27, 38, 12},
            {1023, K::UpDown, "", 177, 25, 9, 14},
            {1024, K::NumberEdit, "", 154, 40, 38, 12},
            {1025, K::UpDown, "", 177, 38, 9, 14},
            {1011, K::PushButton, "Export\ntraw3d signed short", 216, 30, 75, 18},
            {1027, K::BlackFrame, "", 28, 57, 361, 311},
            {1028, K::PushButton, "quit", 344, 2, 50, 18},
            {1029, K::HiddenPushButton, "Export\ntraw3d Unsigned short", 325, 30, 64, 18},
        }};
    return dialog;
}
