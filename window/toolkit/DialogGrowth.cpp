/*
 * Raises each side of an outer size to the view's offset plus 730: with viewLeft 200, a width of
 * 900 becomes 930 and 1000 stays.
 */
#include "toolkit/DialogGrowth.h"

namespace {
constexpr int kViewWithMargin = 730;
}

DialogSize GrownDialogSize(int outerWidth, int outerHeight, int viewLeft, int viewTop)
{
    DialogSize size = {outerWidth, outerHeight};
    if (size.width <= viewLeft + kViewWithMargin)
        size.width = viewLeft + kViewWithMargin;
    if (size.height <= viewTop + kViewWithMargin)
        size.height = viewTop + kViewWithMargin;
    return size;
}
