#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// The view control: a static drawn as a one-pixel black frame, whose inside its owner paints
// through the paint handler on every repaint. Turns of the mouse wheel over it are reported
// as whole notches (120 eighths of a degree each, smaller turns add up).
class FramedView : public QWidget {
    Q_OBJECT
public:
    explicit FramedView(QWidget* parent);

    void SetPaintHandler(std::function<void(QPainter&)> handler);

signals:
    // notches > 0: the wheel was turned away from the user.
    void wheelTurned(int notches);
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
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::function<void(QPainter&)> paintHandler_;
    int pendingWheel_ = 0;
};
