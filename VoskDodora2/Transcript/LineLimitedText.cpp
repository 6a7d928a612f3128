/*
 * Breaks a text into a limited number of display strings and draws them. The first function wraps
 * with Qt's text layout and measures the line height, and the second places each string by that
 * height, so both need the same font.
 */
#include "Transcript/LineLimitedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vosk::LineLimitedText {

Lines layout(const QString& text, const QFont& font, qreal width, int maximumLines)
{
    Lines result;
    const QFontMetricsF metrics(font);
    // Rounded up, so a spacing of 16.2 becomes 17 and the third line starts 34 below the first.
    result.lineHeight = std::ceil(metrics.lineSpacing());
    if (maximumLines <= 0)
        return result;
    QTextLayout textLayout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textLayout.setTextOption(option);
    textLayout.beginLayout();
    for (;;) {
        QTextLine line = textLayout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(width, 1));
        // With a maximum of 3, this holds once two lines are stored; with 1, at the first line.
        if (result.lines.size() == maximumLines - 1) {
            // The last line that shows takes the rest, cut at its tail.
            QString rest = text.mid(line.textStart());
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
            result.isTruncated = elided != rest;
            result.lines << elided;
            break;
        }
        QString shown = text.mid(line.textStart(), line.textLength());
        while (shown.endsWith(QLatin1Char('\n')))
            shown.chop(1);
        result.lines << shown;
    }
    textLayout.endLayout();
    // An empty text still gives one blank line, so it takes up a line's height.
    if (text.isEmpty())
        result.lines = QStringList{QString()};
    return result;
}

void paint(QPainter& painter, const QPointF& topLeft, const Lines& lines, const QFont& font)
{
    painter.setFont(font);
    const qreal ascent = QFontMetricsF(font).ascent();
    for (int i = 0; i < lines.lines.size(); ++i)
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + i * lines.lineHeight + ascent), lines.lines[i]);
}

} // namespace vosk::LineLimitedText
