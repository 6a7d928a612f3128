/*
 * Paints one tool call line, with two independent kinds of motion. A short animation drives
 * m_completion, which controls the checkmark and the text strength, while the frame ticker
 * supplies the date from which the pulse opacity is computed. Text layout is cached by width in
 * linesFor(); setters that change the text or its left edge must clear that cache. setCompleted()
 * animates a change of state, whereas setLine() jumps straight to the final look.
 */
#include "Screens/Transcript/ToolLineRow.h"

#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Screens/Transcript/InProgressPulse.h"

#include <QFontDatabase>
#include <QPainter>
#include <QVariantAnimation>

#include <climits>
#include <cmath>

namespace vosk {

using duzudevi::Date;

// A row created as completed starts at completion 1, so its checkmark appears without being drawn
// in.
ToolLineRow::ToolLineRow(const QString& text, bool isCompleted, bool blinks, FrameTicker& ticker, QWidget* parent)
    : QWidget(parent), m_text(text), m_isCompleted(isCompleted), m_blinks(blinks), m_completion(isCompleted ? 1 : 0),
      m_date(ticker.now()), m_completing(new QVariantAnimation(this)), m_ticker(ticker), m_subscribed(blinks)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_completing->setDuration(300);
    m_completing->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_completing, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_completion = value.toDouble();
        update();
    });
    if (blinks)
        subscribe();
}

void ToolLineRow::subscribe()
{
    // Only rows that ever pulse take a place among the ticker's subscribers:
    // a long log of finished calls costs it nothing per frame.
    m_frames = m_ticker.subscribe(this, [this](Date date) {
        // opacity() reads this stored date rather than the clock, so everything in one paint pass
        // has the same pulse.
        m_date = date;
        update();
    });
}

void ToolLineRow::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_lines.reset();
    updateGeometry();
    update();
}

void ToolLineRow::setCompleted(bool completed)
{
    if (completed == m_isCompleted)
        return;
    m_isCompleted = completed;
    // The completed state moves the text's left edge and so the width left for wrapping, though
    // the row's own width, the cache key, is unchanged.
    m_lines.reset();
    m_completing->stop();
    // Starting from the current value avoids a jump when the state flips midway: a change back at
    // 0.4 runs from 0.4 down to 0.
    m_completing->setStartValue(m_completion);
    m_completing->setEndValue(completed ? 1.0 : 0.0);
    m_completing->start();
    updateGeometry();
}

void ToolLineRow::setBlinks(bool blinks)
{
    if (blinks == m_blinks)
        return;
    m_blinks = blinks;
    // The first blink subscribes; later changes only pause or resume that subscription. The other
    // branch can rely on it existing, since a row that stops blinking must have blinked before.
    if (blinks && !m_subscribed) {
        m_subscribed = true;
        subscribe();
    } else {
        m_frames.setPaused(!blinks);
    }
    update();
}

void ToolLineRow::setLine(const QString& text, bool isCompleted, bool blinks)
{
    // A running animation has to stop first, or its next step would overwrite the completion set
    // here.
    m_completing->stop();
    m_completion = isCompleted ? 1 : 0;
    if (isCompleted != m_isCompleted) {
        m_isCompleted = isCompleted;
        m_lines.reset();
        updateGeometry();
    }
    // The stored date goes stale while the subscription is paused, so it is renewed before the row
    // is shown for another call.
    m_date = m_ticker.now();
    setText(text);
    setBlinks(blinks);
    update();
}

double ToolLineRow::opacity() const
{
    return InProgressPulse::opacity(m_date, m_blinks);
}

int ToolLineRow::heightForWidth(int width) const
{
    // The checkmark's side is a lower limit, which keeps the symbol from being cut off under a
    // lower line of text.
    return std::max(static_cast<int>(std::ceil(linesFor(width).height())), symbolSide());
}

QSize ToolLineRow::sizeHint() const
{
    // The width includes the checkmark's room only when completed, plus a spare pixel against
    // wrapping from rounding.
    const int width = textLeft() + QFontMetrics(textFont()).horizontalAdvance(m_text) + 1;
    return {width, heightForWidth(width)};
}

QSize ToolLineRow::minimumSizeHint() const
{
    // One line: the height at a narrow width would make a layout reserve
    // room for text broken after every character.
    const QFontMetrics metrics(textFont());
    return {textLeft() + 4 * metrics.averageCharWidth(), std::max(metrics.lineSpacing(), symbolSide())};
}

void ToolLineRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    const QColor secondary = standardColor(StandardColor::secondary, palette());
    const LineLimitedLayout::Lines& lines = linesFor(width());
    if (m_completion > 0) {
        // The checkmark draws itself in: it fades and grows into place.
        const int side = symbolSide();
        // Halfway through, the checkmark has scale 0.8 and half the row's opacity; at the end it
        // has full size.
        const double scale = 0.6 + 0.4 * m_completion;
        // Centred on the first line's height, so the mark stays beside the first line when the
        // text wraps.
        const QRectF target(0, (lines.lineHeight - side) / 2, side, side);
        const QSizeF scaled = target.size() * scale;
        QColor tint = secondary;
        tint.setAlphaF(secondary.alphaF() * 0.6);
        painter.save();
        painter.setOpacity(opacity() * m_completion);
        const QPixmap symbol = SystemSymbols::icon(QStringLiteral("checkmark"), tint).pixmap(side, side);
        painter.drawPixmap(QRectF(target.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), symbol,
                           QRectF(symbol.rect()));
        painter.restore();
    }
    QColor ink = secondary;
    // The strength multiplies the colour's own alpha, going from 0.5 to 0.7 with completion; the
    // pulse comes on top through the painter's opacity.
    ink.setAlphaF(secondary.alphaF() * textOpacity());
    painter.setPen(ink);
    LineLimitedLayout::paint(painter, QPointF(textLeft(), 0), lines, textFont());
}

QFont ToolLineRow::textFont() const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(textPointSize);
    return font;
}

int ToolLineRow::symbolSide() const
{
    QFont font = this->font();
    font.setPointSizeF(symbolPointSize);
    return QFontMetrics(font).ascent();
}

int ToolLineRow::textLeft() const
{
    // This follows the state, not the animation, so the text moves aside once and does not wrap
    // anew while the checkmark fades in.
    return m_isCompleted ? symbolSide() + spacing : 0;
}

const LineLimitedLayout::Lines& ToolLineRow::linesFor(int width) const
{
    // INT_MAX leaves the number of lines unlimited, so long calls wrap in full. Only the width is
    // compared; a changed text or completed state is noticed solely because the setters reset the
    // cache.
    if (!m_lines || m_lines->first != width)
        m_lines.emplace(width, LineLimitedLayout::layout(m_text, textFont(), width - textLeft(), INT_MAX));
    return m_lines->second;
}

} // namespace vosk
