#include "toolkit/WholeTextEdit.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {
// QLineEdit keeps this many pixels between its contents' edge and the text, on either side.
constexpr int kQtTextMargin = 2;
constexpr int kSmallestPixelSize = 6;

// Whether QLineEdit shows text in font unscrolled on a line room pixels wide: it scrolls once
// the text's width, one pixel for the cursor and the font's overhanging bearings exceed the
// line (the left bearing counted twice, as QLineEdit counts it).
bool Fits(const QFont& font, const QString& text, int room)
{
    const QFontMetrics metrics(font);
    const int leftBearing = std::max(0, -metrics.minLeftBearing());
    const int rightBearing = std::max(0, -metrics.minRightBearing());
    return 2 * leftBearing + metrics.horizontalAdvance(text) + 1 + rightBearing <= room;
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
    if (event->type() == QEvent::FontChange && !m_fitting)
        FitText();
}

void WholeTextEdit::FitText()
{
    m_fitting = true;
    setFont(QFont());  // back to the font inherited from the dialog
    const QFont inherited = font();
    const int room = TextRoom();
    QFont fitted = inherited;
    int pixelSize = QFontInfo(inherited).pixelSize();
    while (pixelSize > kSmallestPixelSize && !Fits(fitted, text(), room))
        fitted.setPixelSize(--pixelSize);
    if (fitted != inherited)
        setFont(fitted);
    m_fitting = false;
}
