/*
 * Both functions end in QWidget::repaint, so calling either from the window's own paintEvent would
 * recurse.
 */
#include "toolkit/WindowRepaint.h"

#include <QWidget>

void RepaintNow(QWidget& window)
{
    window.repaint();
}

void FullRedraw(QWidget& window)
{
    RepaintNow(window);
}
