#pragma once

#include <vector>

// What a control of a dialog template is; the window makes one Qt widget of each kind.
enum class ControlKind {
    StaticText,         // label; "\n" starts a new line
    Edit,               // bordered one-line edit, showing its whole text however narrow
    ReadOnlyEdit,       // the same, which the user cannot change
    NumberEdit,         // bordered one-line edit taking digits only, joined by its up-down
    UpDown,             // arrows for the NumberEdit named as its buddy; shares that edit's widget
    VerticalSlider,     // no tick marks
    HorizontalSlider,   // no tick marks
    PushButton,
    DefaultPushButton,  // clicked by Enter wherever the focus is in its dialog
    HiddenPushButton,   // exists, but is never shown and never takes the focus
    CheckBox,           // toggles itself when clicked
    BlackFrame          // static drawn as a one-pixel black frame
};

// One control: its id, kind, text, and place in dialog units (x, y, width, height). Ids are
// the dialog owner's numbers, unique within a template. An UpDown names its NumberEdit as
// buddy, which comes before it; no other control has one (0).
struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    int x;
    int y;
    int width;
    int height;
    int buddy = 0;
};

// How a dialog sits on the screen.
enum class DialogFrame {
    Sizing,  // a top-level window with a sizing border and no close box, at the template's x, y
    Modal    // a fixed-size modal frame with a close box, centred over its owner (x, y unused)
};

// A dialog: title, frame, place and client size in dialog units, the font whose metrics
// define the dialog unit, and the controls in template order (also the tab order).
struct DialogTemplate {
    int id;
    const char* title;
    DialogFrame frame;
    int x;
    int y;
    int width;
    int height;
    const char* fontFamily;
    int fontPointSize;
    bool boldFont;
    std::vector<ControlTemplate> controls;
};
