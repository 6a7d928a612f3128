/*
 * Both makers capture their timing by value and return a function that builds a new, unstarted
 * animation owned by the given parent; the caller sets its values, connects to it and starts it.
 */
#include "Views/Animation/Transition.h"

#include "Views/Animation/SpringAnimation.h"

#include <QVariantAnimation>

namespace vosk::Transition {

Animation spring(double response, double dampingFraction)
{
    return
        [response, dampingFraction](QObject* parent) { return new SpringAnimation(response, dampingFraction, parent); };
}

Animation timed(std::chrono::milliseconds duration, const QEasingCurve& curve)
{
    return [duration, curve](QObject* parent) {
        auto* animation = new QVariantAnimation(parent);
        animation->setDuration(int(duration.count()));
        animation->setEasingCurve(curve);
        return animation;
    };
}

} // namespace vosk::Transition
