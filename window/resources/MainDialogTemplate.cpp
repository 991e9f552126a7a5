/*
 * Describes the main window as one constant table: the dialog's own title, place, size and font,
 * then a row for each control of the template. Nothing is created here; whoever builds the window
 * reads the rows in order. Controls with ids from 1031 up have no row in it.
 */
#include "resources/MainDialogTemplate.h"

#include "resources/MainDialogControls.h"

// Hands out a reference to the same table at every call; it lasts until the program ends, so
// callers may keep it.
const DialogTemplate& MainDialogTemplate()
{
    using K = ControlKind;
    // Rows are filled by position: id, kind, text, x, y, width, height and, for an up-down, its
    // buddy. Row order matters, as it sets the tab order and an up-down must follow its edit.
    // Places are in units of the font named here, so another font or size rescales the whole
    // window. A control moved or enlarged has to stay within 400 x 373: the view ends at 28 + 361
    // = 389 and 57 + 311 = 368.
    static const DialogTemplate dialog = {
        102, "Drop A Folder Containing DCMs", DialogFrame::Sizing, 0, 0, 400, 373, "Calibri", 11, true,
        {
            {InformationTextId, K::StaticText, "line1\nline2", 3, 4, 148, 17},
            {SliceIndexEditId, K::Edit, "", 1, 57, 26, 12},
            {SliceSliderId, K::VerticalSlider, "", 7, 70, 14, 167},
            {WindowLevelLabelId, K::StaticText, "Win. Lv.", 157, 8, 24, 8},
            {WindowMinLabelId, K::StaticText, "Min", 186, 2, 14, 8},
            {WindowMinEditId, K::Edit, "", 201, 0, 23, 12},
            {WindowMinSliderId, K::HorizontalSlider, "", 225, 2, 107, 9},
            {WindowMaxLabelId, K::StaticText, "Max", 186, 15, 13, 8},
            {WindowMaxEditId, K::Edit, "", 201, 13, 23, 12},
            {WindowMaxSliderId, K::HorizontalSlider, "", 225, 15, 107, 9},
            {ClipXLabelId, K::StaticText, "clipping X:", 12, 35, 33, 8},
            {ClipXMinEditId, K::NumberEdit, "", 46, 28, 33, 12},
            {ClipXMinUpDownId, K::UpDown, "", 79, 26, 9, 14, ClipXMinEditId},
            {ClipXMaxEditId, K::NumberEdit, "", 46, 41, 33, 12},
            {ClipXMaxUpDownId, K::UpDown, "", 79, 39, 9, 14, ClipXMaxEditId},
            {ClipYLabelId, K::StaticText, "Y:", 93, 35, 8, 8},
            {ClipYMinEditId, K::NumberEdit, "", 102, 27, 36, 12},
            {ClipYMinUpDownId, K::UpDown, "", 129, 25, 9, 14, ClipYMinEditId},
            {ClipYMaxEditId, K::NumberEdit, "", 102, 40, 36, 12},
            {ClipYMaxUpDownId, K::UpDown, "", 129, 38, 9, 14, ClipYMaxEditId},
            {ClipZLabelId, K::StaticText, "Z:", 145, 35, 8, 8},
            {ClipZMinEditId, K::NumberEdit, "", 154, 27, 38, 12},
            {ClipZMinUpDownId, K::UpDown, "", 177, 25, 9, 14, ClipZMinEditId},
            {ClipZMaxEditId, K::NumberEdit, "", 154, 40, 38, 12},
            {ClipZMaxUpDownId, K::UpDown, "", 177, 38, 9, 14, ClipZMaxEditId},
            {ExportSignedShortButtonId, K::PushButton, "Export\ntraw3d signed short", 216, 30, 75, 18},
            {SliceViewId, K::BlackFrame, "", 28, 57, 361, 311},
            {QuitButtonId, K::PushButton, "quit", 344, 2, 50, 18},
            {ExportUnsignedShortButtonId, K::HiddenPushButton, "Export\ntraw3d Unsigned short", 325, 30, 64, 18},
        }};
    return dialog;
}
