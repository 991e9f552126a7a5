/*
 * Holds the export size dialog's layout as one constant table, built on the first call and shared
 * by later callers; each row gives a control's id, kind, caption, place and size.
 */
#include "resources/ExportDataSizeTemplate.h"

#include "resources/ExportDataSizeControls.h"

const DialogTemplate& ExportDataSizeTemplate()
{
    using K = ControlKind;
    static const DialogTemplate dialog = {
        130, "Export Data Size", DialogFrame::Modal, 0, 0, 172, 74, "MS UI Gothic", 10, false,
        {
            {ExportSizeOkButtonId, K::DefaultPushButton, "OK", 122, 57, 50, 17},
            {ResolutionSliderId, K::HorizontalSlider, "", 1, 34, 171, 15},
            {ResolutionTextId, K::StaticText, "Static", 7, 8, 161, 19},
            {FlipStackOrderCheckId, K::CheckBox, "Flip Stack Order", 14, 58, 68, 10},
        }};
    return dialog;
}
