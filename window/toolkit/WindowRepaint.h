#pragma once

class QWidget;

// Repaint now: window and every control on it are painted before this returns, without
// waiting for the event loop; so the view follows a slider's thumb while it is dragged.
void RepaintNow(QWidget& window);

// Full redraw: the same with the background erased first. Qt composes every repaint from
// the window's background up, so this is RepaintNow under the name its callers use.
void FullRedraw(QWidget& window);
