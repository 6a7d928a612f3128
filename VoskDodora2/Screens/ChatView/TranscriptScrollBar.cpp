#include "Screens/ChatView/TranscriptScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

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
    // Along its length the groove looks the same everywhere: a slider that
    // moved or changed its length changes only where it was and where it is,
    // with the outline a style draws just outside it.
    if (look.atMinimum == m_drawn.atMinimum && look.atMaximum == m_drawn.atMaximum && !m_drawn.slider.isEmpty())
        update(look.slider.united(m_drawn.slider).adjusted(-outlineReach, -outlineReach, outlineReach, outlineReach));
    else
        QScrollBar::sliderChange(change);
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
