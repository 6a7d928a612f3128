#include "Screens/ChatView/TranscriptScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace vosk {

TranscriptScrollBar::TranscriptScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

void TranscriptScrollBar::sliderChange(SliderChange change)
{
    // A bar that fades in and out shows itself on a change of its own.
    const bool transient = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
    if (change != SliderOrientationChange && !transient && currentLook() == m_drawn)
        return;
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
