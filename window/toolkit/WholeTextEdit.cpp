#include "toolkit/WholeTextEdit.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// QLineEdit keeps this many pixels between its contents' edge and the text, on either side.
constexpr int kQtTextMargin = 2;
constexpr int kSmallestPixelSize = 6;

// Whether QLineEdit shows text in font unscrolled on a line room pixels wide: it scrolls once
// the text's width and one pixel for the caret exceed the line.
bool Fits(const QFont& font, const QString& text, int room)
{
    return QFontMetrics(font).horizontalAdvance(text) + 1 <= room;
}
}  // namespace

WholeTextEdit::WholeTextEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    setTextMargins(-kQtTextMargin, 0, -kQtTextMargin, 0);
    connect(this, &QLineEdit::textChanged, this, &WholeTextEdit::FitText);
    FitText();
}

int WholeTextEdit::TextRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QMargins margins = textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kQtTextMargin;
}

void WholeTextEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    FitText();
}

void WholeTextEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // The parent's font reaches the edit through this event; FitText's own setFont does too.
    if (event->type() == QEvent::FontChange && !fitting_)
        FitText();
}

void WholeTextEdit::FitText()
{
    fitting_ = true;
    setFont(QFont());  // back to the font inherited from the dialog
    const QFont inherited = font();
    const int room = TextRoom();
    QFont fitted = inherited;
    int pixelSize = QFontInfo(inherited).pixelSize();
    while (pixelSize > kSmallestPixelSize && !Fits(fitted, text(), room))
        fitted.setPixelSize(--pixelSize);
    if (fitted != inherited)
        setFont(fitted);
    fitting_ = false;
}
