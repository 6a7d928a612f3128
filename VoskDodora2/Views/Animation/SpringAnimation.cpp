/*
 * Runs a spring on Qt's animation clock: the duration is the spring's settling time, and each tick
 * turns progress back into seconds, seconds into a distance covered, and that into a value through
 * SpringValues. This needs the default linear easing curve, as progress stands for elapsed time.
 */
#include "Views/Animation/SpringAnimation.h"

#include "Views/Animation/SpringValues.h"
#include "Views/Animation/Motion.h"

#include <cmath>

namespace vosk {

SpringAnimation::SpringAnimation(double response, double dampingFraction, QObject* parent)
    : QVariantAnimation(parent)
    , m_response(response)
    , m_dampingFraction(dampingFraction)
{
    setDuration(settlingMilliseconds(response, dampingFraction));
}

int SpringAnimation::settlingMilliseconds(double response, double dampingFraction)
{
    // Rounded up, so the time is not cut short of settling: 0.4321 s gives 433 ms.
    return static_cast<int>(std::ceil(Motion::springSettlingSeconds(response, dampingFraction) * 1000));
}

SpringAnimation* SpringAnimation::startInPixels(QObject* owner, int from, int to, double response,
                                                double dampingFraction, std::function<void(int)> apply)
{
    auto* animation = new SpringAnimation(response, dampingFraction, owner);
    animation->setStartValue(double(from));
    animation->setEndValue(double(to));
    // Rounds to the nearest pixel, so 9.6 gives 10; on an overshoot apply also gets values beyond
    // the end.
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [apply = std::move(apply)](const QVariant& value) { apply(int(std::lround(value.toDouble()))); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

// The animation's own progress runs evenly through its duration; the spring
// turns it into the distance covered.
QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal linearProgress) const
{
    // The last step is exactly 1, as the spring may still be a thousandth off there. Halfway
    // through 600 ms, the spring is asked for its place at 0.3 s.
    const double amount = linearProgress >= 1 ? 1 : Motion::springProgress(linearProgress * duration() / 1000.0, m_response, m_dampingFraction);
    return SpringValues::mixed(from, to, amount);
}

} // namespace vosk
