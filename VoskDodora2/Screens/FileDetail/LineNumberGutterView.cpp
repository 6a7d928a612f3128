/*
 * Paints line numbers from what the text view reports at each paint: its font, palette, gutter
 * width and numbered rows. It keeps no copy of these, so the text view has to ask for a repaint
 * when they change.
 */
#include "Screens/FileDetail/LineNumberGutterView.h"

#include "Screens/FileDetail/LineNumberedTextView.h"
#include <QPaintEvent>
#include <QPainter>

namespace vosk {

namespace {

// The numbers end this far left of the gutter's text edge.
constexpr int numberRightInset = 12;

} // namespace

LineNumberGutterView::LineNumberGutterView(LineNumberedTextView* textView) : QWidget(textView), m_textView(textView)
{
    // Clicks and wheel turns over the strip go on to the text view beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LineNumberGutterView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPalette palette = m_textView->palette();
    painter.fillRect(event->rect(), palette.color(QPalette::Base));
    painter.setFont(m_textView->font());
    painter.setPen(palette.color(QPalette::PlaceholderText));
    // The widget is wider than gutterWidth() by the gap before the text, so the right edge is
    // measured from gutterWidth().
    const int numberWidth = m_textView->gutterWidth() - numberRightInset;
    for (const LineNumberedTextView::NumberedRow& row : m_textView->visibleNumberedRows()) {
        const QRectF rect(0, row.rect.top(), numberWidth, row.rect.height());
        painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, QString::number(row.number));
    }
}

} // namespace vosk
