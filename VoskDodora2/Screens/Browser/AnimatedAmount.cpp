/*
 * Holds a number that jumps or animates to a target, with at most one current animation, which
 * each move replaces.
 */
#include "Screens/Browser/AnimatedAmount.h"

#include <QVariantAnimation>

namespace vosk {

AnimatedAmount::AnimatedAmount(double value, QObject* parent) : QObject(parent), m_value(value), m_target(value) { }

void AnimatedAmount::moveTo(double target, std::optional<ChromeSpring> spring)
{
    moveTo(target, spring ? Transition::spring(spring->response, spring->dampingFraction) : Transition::Animation());
}

void AnimatedAmount::moveTo(double target, const Transition::Animation& timing)
{
    m_target = target;
    // Stopping midway does not emit finished, so a move that is replaced never reports its
    // arrival.
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    if (!timing || m_value == target) {
        setValue(target);
        emit arrived();
        return;
    }
    m_animation = timing(this);
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setValue(value.toDouble()); });
    // Setting the target itself makes the value exact before arrived is sent, whatever the curve
    // last gave.
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        setValue(m_target);
        emit arrived();
    });
    m_animation->start();
}

void AnimatedAmount::setValue(double value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit changed();
}

} // namespace vosk
