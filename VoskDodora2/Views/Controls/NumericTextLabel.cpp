/*
 * Rolls a label from one count's text to the next by painting both texts itself while an animation
 * runs; at other times QLabel does the painting. setCount saves the old text, sets the new one and
 * starts the animation, whose values pass through setProgress, which asks for a repaint.
 * paintEvent then compares the two texts and draws first the leaving and then the arriving
 * characters. Characters are matched by horizontal place and not by index, so a digit that moves
 * sideways rolls too.
 */
#include "Views/Controls/NumericTextLabel.h"

#include "Views/Animation/ReducedMotion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

// Where each character of the text begins, left to right.
std::vector<double> characterStarts(const QString& text, const QFontMetricsF& metrics)
{
    // Each start is the width of the whole text before the character, so kerning there counts; the
    // first start is 0.
    std::vector<double> starts;
    starts.reserve(std::size_t(text.size()));
    for (qsizetype index = 0; index < text.size(); ++index)
        starts.push_back(metrics.horizontalAdvance(text.left(index)));
    return starts;
}

// For each character of the text, whether it changes: true unless the same
// character stands at the same place in the other text.
std::vector<bool> differing(const QString& text, const QString& other, const QFontMetricsF& metrics)
{
    // With digits 8 pixels wide, "19" becoming "18" keeps the 1 (both at 0) and rolls the 8, since
    // a 9 stood at 8. Half a pixel of tolerance absorbs rounding in the widths.
    const std::vector<double> starts = characterStarts(text, metrics);
    const std::vector<double> otherStarts = characterStarts(other, metrics);
    std::vector<bool> differs(starts.size(), true);
    for (std::size_t index = 0; index < starts.size(); ++index)
        for (std::size_t otherIndex = 0; otherIndex < otherStarts.size(); ++otherIndex)
            if (other[qsizetype(otherIndex)] == text[qsizetype(index)]
                && std::abs(otherStarts[otherIndex] - starts[index]) < 0.5)
                differs[index] = false;
    return differs;
}

} // namespace

NumericTextLabel::NumericTextLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

std::vector<bool> NumericTextLabel::rollingCharacters(const QString& from, const QString& to, const QFont& font)
{
    return differing(to, from, QFontMetricsF(font));
}

void NumericTextLabel::setCount(qint64 count, const QString& text, const Transition::Animation& roll)
{
    // Kept before m_count is overwritten; both the test below and the direction need the old
    // count.
    const std::optional<qint64> previous = m_count;
    m_count = count;
    if (previous == count || text == this->text()) {
        setText(text);
        return;
    }
    // A first count rolls in from nothing.
    m_previousText = previous ? this->text() : QString();
    m_rises = !previous || count > *previous;
    setText(text);
    // A roll still running is dropped first, so that it can no longer write its progress into the
    // new one. Deleting null does nothing.
    delete m_roll.data();
    m_roll = roll(this);
    m_roll->setStartValue(0.0);
    m_roll->setEndValue(1.0);
    connect(m_roll, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setProgress(value.toDouble()); });
    connect(m_roll, &QAbstractAnimation::finished, this, [this] {
        // The animation object outlives this signal, so the pointer is cleared by hand: isRolling
        // turns false and the repaint goes to QLabel.
        m_roll.clear();
        setProgress(1);
    });
    setProgress(0);
    m_roll->start(QAbstractAnimation::DeleteWhenStopped);
}

void NumericTextLabel::showCount(qint64 count, const QString& text)
{
    m_count = count;
    delete m_roll.data();
    setText(text);
    setProgress(1);
}

bool NumericTextLabel::isRolling() const
{
    return !m_roll.isNull();
}

void NumericTextLabel::setProgress(double progress)
{
    m_progress = progress;
    update();
}

void NumericTextLabel::paintEvent(QPaintEvent* event)
{
    if (!isRolling()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(font());
    // A spring may swing a little past its ends.
    const double progress = std::clamp(m_progress, 0.0, 1.0);
    // With a height of 20 and a rising count, travel is -20. At progress 0.25 the old characters
    // stand at -5 with opacity 0.75, the new ones at +15 with opacity 0.25, coming from below.
    const double travel = ReducedMotion::shared().isOn() ? 0 : metrics.height() * (m_rises ? -1 : 1);
    paintCharacters(
        painter, m_previousText, differing(m_previousText, text(), metrics), {travel * progress, 1 - progress, false});
    paintCharacters(
        painter, text(), differing(text(), m_previousText, metrics), {travel * (progress - 1), progress, true});
}

// Draws the rolling characters of the text moved and faded as the roll
// stands, and the still ones in place when asked to.
void NumericTextLabel::paintCharacters(
    QPainter& painter, const QString& text, const std::vector<bool>& rolling, const RollStep& step) const
{
    const QFontMetricsF metrics(font());
    const QRectF area = contentsRect();
    const double baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    const std::vector<double> starts = characterStarts(text, metrics);
    for (std::size_t index = 0; index < starts.size(); ++index) {
        if (!rolling[index] && !step.drawsStill)
            continue;
        painter.setOpacity(rolling[index] ? step.opacity : 1);
        const double y = baseline + (rolling[index] ? step.shift : 0);
        painter.drawText(QPointF(area.left() + starts[index], y), QString(text[qsizetype(index)]));
    }
}

} // namespace vosk
