#pragma once

#include <QObject>
#include <QSize>

class QScrollBar;
class QWidget;

// The surface a sizing dialog's controls lie on: it fills the dialog, and where the dialog is
// smaller than the surface's minimum size (a small screen, or the user shrinking the dialog)
// scroll bars along the dialog's right and bottom edges move it, so that every control stays
// reachable at its own size. Unscrolled, the surface's top-left corner is the dialog's: a
// control's place on it is its place in the dialog. A plain child widget, so that a repaint
// of the dialog repaints every control on it at once.
class ScrollingCanvas : public QObject {
    Q_OBJECT
public:
    explicit ScrollingCanvas(QWidget& dialog);

    QWidget* surface() const { return surface_; }
    void SetMinimumSize(QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arrange();
    void Scroll();

    QWidget& dialog_;
    QWidget* surface_;
    QScrollBar* across_;
    QScrollBar* down_;
};
