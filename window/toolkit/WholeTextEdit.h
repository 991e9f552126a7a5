#pragma once

#include <QLineEdit>

// A one-line edit that shows its whole text where the template's box is narrow: the text
// gets the room Qt keeps as a margin inside the frame, and a text still too wide is drawn in
// the largest smaller pixel size of the edit's font that fits (6 pixels at the least). The
// box keeps its place and size; short texts keep the template's font.
class WholeTextEdit : public QLineEdit {
    Q_OBJECT
public:
    WholeTextEdit(const QString& text, QWidget* parent);

    // The width in pixels that the text is drawn into.
    int TextRoom() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitText();

    bool fitting_ = false;
};
