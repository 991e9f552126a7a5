#include "resources/ExportDataSizeTemplate.h"

const DialogTemplate& ExportDataSizeTemplate()
{
    using K = ControlKind;
    static const DialogTemplate dialog = {
        130, "Export Data Size", 0, 0, 172, 74, "MS UI Gothic", 10, false,
        {
            {1, K::DefaultPushButton, "OK", 122, 57, 50, 17},
            {1028, K::HorizontalSlider, "", 1, 34, 171, 15},
            {1029, K::StaticText, "Static", 7, 8, 161, 19},
            {1030, K::CheckBox, "Flip Stack Order", 14, 58, 68, 10},
        }};
    return dialog;
}
