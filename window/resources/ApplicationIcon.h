#pragma once

class QIcon;

// The program's icon, a stack of image slices, drawn from its SVG (quarnel.svg, the file that
// `cmake --install` puts among the desktop's icons) at the sizes window managers ask for.
// Needs the QApplication.
const QIcon& ApplicationIcon();
