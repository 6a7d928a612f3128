/*
 * Breaks a text into at most a given number of display strings, then draws such strings at a fixed
 * line pitch. The layout walks the text line by line, and the last permitted line takes all that
 * remains, elided if the text runs past it. The caller should paint with the font it measured
 * with, since the line height comes from that font.
 */
#include "Screens/Transcript/LineLimitedLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vosk::LineLimitedLayout {

Lines layout(const QString& text, const QFont& font, qreal width, int maximumLines)
{
    Lines result;
    const QFontMetricsF metrics(font);
    result.lineHeight = std::ceil(metrics.lineSpacing());
    // Without room for a line the result is empty, but it still carries the line height.
    if (maximumLines <= 0)
        return result;
    if (text.isEmpty()) {
        result.lines = QStringList{QString()};
        return result;
    }
    // QTextLayout breaks lines only at line separators, not at '\n'.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout textLayout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textLayout.setTextOption(option);
    textLayout.beginLayout();
    for (;;) {
        QTextLine line = textLayout.createLine();
        if (!line.isValid())
            break;
        // A width of zero or less is raised to 1 so that each line can still take some text.
        line.setLineWidth(std::max<qreal>(width, 1));
        if (result.lines.size() == maximumLines - 1) {
            // The last line that shows takes the rest, cut at its tail.
            QString rest = laidOut.mid(line.textStart());
            // Judged by where this line ends in the whole text: text left after it means a cut.
            result.isTruncated = line.textStart() + line.textLength() < laidOut.size();
            if (result.isTruncated) {
                // Eliding works on a single line, so the remaining breaks become spaces first.
                rest.replace(QChar::LineSeparator, QLatin1Char(' '));
                rest = metrics.elidedText(rest, Qt::ElideRight, width);
            }
            result.lines << rest;
            break;
        }
        QString shown = laidOut.mid(line.textStart(), line.textLength());
        shown.remove(QChar::LineSeparator);
        result.lines << shown;
    }
    textLayout.endLayout();
    return result;
}

void paint(QPainter& painter, const QPointF& topLeft, const Lines& lines, const QFont& font)
{
    painter.setFont(font);
    const qreal ascent = QFontMetricsF(font).ascent();
    for (int i = 0; i < lines.lines.size(); ++i)
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + i * lines.lineHeight + ascent), lines.lines[i]);
}

} // namespace vosk::LineLimitedLayout
