/*
 * Shows wrapped text whose height depends on its width, measuring through LineLimitedLayout and
 * keeping the results. Sizing, the queries about a cut and painting all go through linesAt, so
 * they agree on the lines at a given width. The kept measures depend on the text and the font, so
 * a change to either must drop them before the layout asks again.
 */
#include "Screens/Transcript/LineLimitedText.h"

#include "Screens/Transcript/LineLimitedLayout.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vosk {

// A limit below 1 is raised to 1.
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
    forgetMeasures();
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

LineLimitedText::Lines LineLimitedText::linesAt(int width) const
{
    // An empty text has no lines here and so no height, whereas LineLimitedLayout would give it
    // one empty line.
    if (m_text.isEmpty())
        return {};
    if (const auto found = m_lines.find(width); found != m_lines.end())
        return found->second;
    const LineLimitedLayout::Lines laidOut = LineLimitedLayout::layout(m_text, font(), width, m_lineLimit);
    // A handful of widths are asked in turn; a window being resized asks many.
    if (m_lines.size() >= 8)
        m_lines.clear();
    // The lines are returned by value, so clearing the map later cannot disturb a caller that
    // still holds them.
    return m_lines.emplace(width, Lines{laidOut.lines, laidOut.isTruncated}).first->second;
}

void LineLimitedText::forgetMeasures()
{
    m_lines.clear();
    m_naturalWidth.reset();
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
    if (m_naturalWidth)
        return *m_naturalWidth;
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& line : m_text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Rounded up, as a width cut down to a whole number could wrap the longest line.
    m_naturalWidth = int(std::ceil(widest));
    return *m_naturalWidth;
}

int LineLimitedText::heightForWidth(int width) const
{
    const qsizetype count = linesAt(width).texts.size();
    // The same integer line spacing moves the baseline in paintEvent, so the painted lines fill
    // exactly this height.
    return int(count) * QFontMetrics(font()).lineSpacing();
}

QSize LineLimitedText::sizeHint() const
{
    // Long text is hinted at no more than about 80 average characters wide, and the height is then
    // taken at that width.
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
        forgetMeasures();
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
    // Text is drawn from its baseline, so the first line starts one ascent down.
    int y = metrics.ascent();
    for (const QString& line : linesAt(width()).texts) {
        painter.drawText(QPoint(0, y), line);
        y += metrics.lineSpacing();
    }
}

} // namespace vosk
