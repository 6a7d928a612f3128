#include "Screens/ChatView/TranscriptScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace vosk {

namespace {

// How far beyond its slider's rect a style draws the slider's outline.
constexpr int outlineReach = 2;

} // namespace

TranscriptScrollBar::TranscriptScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

void TranscriptScrollBar::sliderChange(SliderChange change)
{
    // A bar that fades in and out shows itself on a change of its own.
    const bool transient = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
    if (change == SliderOrientationChange || transient) {
        QScrollBar::sliderChange(change);
        return;
    }
    const Look look = currentLook();
    if (look == m_drawn)
        return;
    if (look.atMinimum == m_drawn.atMinimum && look.atMaximum == m_drawn.atMaximum && !m_drawn.slider.isEmpty()
        && !look.slider.isEmpty())
        update(changedArea(m_drawn.slider, look.slider, orientation(), rect()));
    else
        QScrollBar::sliderChange(change);
}

QRegion TranscriptScrollBar::changedArea(QRect drawn, QRect slider, Qt::Orientation orientation, QRect bar)
{
    // Along its length the groove looks the same everywhere, and so does the
    // slider away from its ends: a slider that moved or changed its length
    // changes only between where each end was and where it is, with the
    // outline a style draws just outside them. Drawing the whole span between
    // (hundreds of rows at every step of a streamed answer) had Qt hand the
    // fills to its painting threads and wait for them.
    const bool vertical = orientation == Qt::Vertical;
    const auto startOf = [vertical](QRect r) { return vertical ? r.top() : r.left(); };
    const auto endOf = [vertical](QRect r) { return vertical ? r.bottom() : r.right(); };
    const auto band = [&](int from, int to) {
        const int first = std::min(from, to) - outlineReach;
        const int last = std::max(from, to) + outlineReach;
        return vertical ? QRect(bar.left(), first, bar.width(), last - first + 1)
                        : QRect(first, bar.top(), last - first + 1, bar.height());
    };
    return (QRegion(band(startOf(drawn), startOf(slider))) + band(endOf(drawn), endOf(slider))).intersected(bar);
}

void TranscriptScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    m_drawn = currentLook();
}

TranscriptScrollBar::Look TranscriptScrollBar::currentLook() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    look.slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.atMinimum = option.sliderValue == option.minimum;
    look.atMaximum = option.sliderValue == option.maximum;
    return look;
}

} // namespace vosk
