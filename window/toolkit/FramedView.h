#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// The view control: a static drawn as a one-pixel black frame, whose inside its owner paints
// through the paint handler on every repaint. Turns of the mouse wheel over it are reported
// as whole notches (120 eighths of a degree each, smaller turns add up): with Ctrl held as
// zoom turns, else as wheel turns.
class FramedView : public QWidget {
    Q_OBJECT
public:
    explicit FramedView(QWidget* parent);

    void SetPaintHandler(std::function<void(QPainter&)> handler);

signals:
    // notches > 0: the wheel was turned away from the user.
    void wheelTurned(int notches);
    // The same with Ctrl held, the pointer at place (its own pixels).
    void zoomTurned(int notches, QPoint place);
    // One of its owner's keys ([, ], +, =, -, 0, A, C, S; Shift allowed, no Ctrl or Alt)
    // pressed while it has the focus: a Qt::Key.
    void viewKey(int key);
    // A mouse button pressed or released over it, at place.
    void buttonPressed(QPoint place, Qt::MouseButton button);
    void buttonReleased(QPoint place, Qt::MouseButton button);
    // A navigation key pressed while it has the focus: a Qt::Key.
    void navigationKey(int key);
    // The pointer moved over it (place in its own pixels, frame included), or left it.
    void pointerMoved(QPoint place);
    void pointerLeft();
    // A context menu is asked for (right click, the menu key) at a place on the screen.
    void menuRequested(QPoint screenPlace);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::function<void(QPainter&)> paintHandler_;
    int pendingWheel_ = 0;
    int pendingZoom_ = 0;
};
