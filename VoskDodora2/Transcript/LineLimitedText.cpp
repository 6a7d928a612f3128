#include "Transcript/LineLimitedText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vosk {

LineLimitedText::LineLimitedText(QString text, int lineLimit, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_lineLimit(std::max(1, lineLimit))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_text);
}

void LineLimitedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

LineLimitedText::Lines LineLimitedText::linesAt(int width) const
{
    Lines lines;
    if (m_text.isEmpty())
        return lines;
    const QFontMetricsF metrics(font());
    // Line breaks of the text stand as they are; QTextLayout wants them as
    // line separators.
    QString laidOut = m_text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int shown = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (shown == m_lineLimit - 1) {
            // The last line allowed: whatever remains, elided into it.
            QString rest = laidOut.mid(line.textStart());
            const bool more = line.textStart() + line.textLength() < laidOut.size();
            if (more) {
                rest.replace(QChar::LineSeparator, QLatin1Char(' '));
                lines.texts.append(metrics.elidedText(rest, Qt::ElideRight, width));
                lines.cut = true;
            } else {
                lines.texts.append(rest);
            }
            break;
        }
        QString piece = laidOut.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        lines.texts.append(piece);
        ++shown;
    }
    layout.endLayout();
    return lines;
}

QStringList LineLimitedText::shownLines(int width) const
{
    return linesAt(width).texts;
}

bool LineLimitedText::isCut(int width) const
{
    return linesAt(width).cut;
}

int LineLimitedText::naturalWidth() const
{
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& line : m_text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return int(std::ceil(widest));
}

int LineLimitedText::heightForWidth(int width) const
{
    const qsizetype count = linesAt(width).texts.size();
    return int(count) * QFontMetrics(font()).lineSpacing();
}

QSize LineLimitedText::sizeHint() const
{
    const int width = std::min(naturalWidth(), fontMetrics().averageCharWidth() * 80);
    return {width, heightForWidth(width)};
}

QSize LineLimitedText::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
}

void LineLimitedText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

void LineLimitedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    int y = metrics.ascent();
    for (const QString& line : linesAt(width()).texts) {
        painter.drawText(QPoint(0, y), line);
        y += metrics.lineSpacing();
    }
}

} // namespace vosk
