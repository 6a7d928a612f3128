/*
 * Shows a short thinking summary as painted text instead of through a child label. setText()
 * strips the inline markdown once and drops the cached layout. Measuring and painting then both go
 * through linesFor(), which lays the text out again only for a new width, so the height promised
 * to a layout matches the lines drawn.
 */
#include "Screens/Transcript/ThinkingSummaryEntry.h"

#include "Core/ChatSession/InlineMarkdown.h"
#include "Views/Symbols/StandardColor.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace vosk {

ThinkingSummaryEntry::ThinkingSummaryEntry(const QString& text, QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}

void ThinkingSummaryEntry::setText(const QString& text)
{
    // The null check lets the constructor's first call through even for empty text, which already
    // equals the empty m_text.
    if (text == m_text && !m_plainText.isNull())
        return;
    m_text = text;
    m_plainText = InlineMarkdown::plainText(text);
    m_lines.reset();
    updateGeometry();
    update();
}

const LineLimitedLayout::Lines& ThinkingSummaryEntry::linesFor(int width) const
{
    // One width is cached at a time, so the returned reference holds only until another width is
    // asked for or the cache is reset.
    if (!m_lines || m_lines->first != width)
        m_lines.emplace(width, LineLimitedLayout::layout(m_plainText, textFont(), width, maximumLines));
    return m_lines->second;
}

int ThinkingSummaryEntry::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(linesFor(width).height())) + 2 * padding;
}

QSize ThinkingSummaryEntry::sizeHint() const
{
    // The spare pixel gives slack for the whole-number advance, so text that fits on one line is
    // not wrapped at its own hint.
    const int width = QFontMetrics(textFont()).horizontalAdvance(m_plainText) + 1;
    return {width, heightForWidth(width)};
}

QSize ThinkingSummaryEntry::minimumSizeHint() const
{
    const QFontMetrics metrics(textFont());
    return {4 * metrics.averageCharWidth(), metrics.lineSpacing() + 2 * padding};
}

void ThinkingSummaryEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(standardColor(StandardColor::secondary, palette()));
    LineLimitedLayout::paint(painter, QPointF(0, padding), linesFor(width()), textFont());
}

void ThinkingSummaryEntry::changeEvent(QEvent* event)
{
    // The cached lines were measured in the old font, so they must go before the new height is
    // asked for.
    if (event->type() == QEvent::FontChange) {
        m_lines.reset();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

QFont ThinkingSummaryEntry::textFont() const
{
    QFont font = this->font();
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace vosk
