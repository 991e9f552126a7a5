#pragma once

// The main dialog's sizing rule: it only grows, and only as far as the view's offsets plus
// 730 pixels require, so that the 700-pixel view fits with a margin. Device pixels.
struct DialogSize {
    int width;
    int height;
};

// outerWidth, outerHeight: the dialog's outer size; viewLeft, viewTop: the view's place in
// the dialog's client area.
DialogSize GrownDialogSize(int outerWidth, int outerHeight, int viewLeft, int viewTop);
