/*
 * Fades a label by animating the alpha of its text colour. show and hide set the state and call
 * fadeTo, whose animation feeds setOpacity.
 */
#include "Views/Controls/FadingLine.h"

#include "Views/Style/TextColor.h"

#include <QLabel>
#include <QVariantAnimation>

#include <algorithm>

namespace vosk {

FadingLine::FadingLine(QLabel* label, const QColor& color, Transition::Animation fade)
    : QObject(label)
    , m_label(label)
    , m_color(color)
    , m_fade(std::move(fade))
{
    setOpacity(0);
    m_label->hide();
}

void FadingLine::setColor(const QColor& color)
{
    m_color = color;
    setOpacity(m_opacity);
}

void FadingLine::show(const QString& text)
{
    m_isShown = true;
    m_label->setText(text);
    m_label->show();
    fadeTo(1);
}

void FadingLine::hide()
{
    // A repeated call would otherwise start another fade and emit hidden again.
    if (!m_isShown)
        return;
    m_isShown = false;
    fadeTo(0);
}

void FadingLine::fadeTo(double opacity)
{
    // Deleting the running fade keeps its finished handler from firing, so a fade-out interrupted
    // by show does not hide the label afterwards.
    delete m_animation.data();
    QVariantAnimation* animation = m_fade(this);
    // A line turned back at 0.4 fades from 0.4 to 1.
    animation->setStartValue(m_opacity);
    animation->setEndValue(opacity);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { setOpacity(value.toDouble()); });
    if (opacity <= 0)
        connect(animation, &QAbstractAnimation::finished, this, [this] {
            m_label->hide();
            emit hidden();
        });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FadingLine::setOpacity(double opacity)
{
    // A spring may swing a little past its ends.
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    QColor color = m_color;
    // The colour's own alpha scales the fade: alpha 0.5 at opacity 0.5 gives 0.25.
    color.setAlphaF(float(m_color.alphaF() * m_opacity));
    setTextColor(m_label, color);
}

} // namespace vosk
