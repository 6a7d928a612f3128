#include "FullScreen/SpringAnimation.h"

#include "Home/Motion.h"

#include <QPointF>
#include <QRectF>

#include <cmath>
#include <numbers>

namespace vosk {
namespace {

constexpr double settledWithin = 0.001;

double naturalFrequency(double response)
{
    return 2 * std::numbers::pi / response;
}

QPointF mix(const QPointF& from, const QPointF& to, double amount)
{
    return from + (to - from) * amount;
}

} // namespace

SpringAnimation::SpringAnimation(double response, double dampingFraction, QObject* parent)
    : QVariantAnimation(parent)
    , m_response(response)
    , m_dampingFraction(dampingFraction)
{
    setDuration(settlingMilliseconds(response, dampingFraction));
}

// The swing's envelope shrinks at the decay rate from its largest height,
// which grows as the damping lessens.
int SpringAnimation::settlingMilliseconds(double response, double dampingFraction)
{
    const double zeta = std::min(dampingFraction, 1.0);
    const double decayRate = zeta * naturalFrequency(response);
    const double height = zeta < 1 ? 1 / std::sqrt(1 - zeta * zeta) : 1;
    return static_cast<int>(std::ceil(std::log(height / settledWithin) / decayRate * 1000));
}

// The animation's own progress runs evenly through its duration; the spring
// turns it into the distance covered.
QVariant SpringAnimation::interpolated(const QVariant& from, const QVariant& to, qreal linearProgress) const
{
    const double amount = linearProgress >= 1 ? 1 : Motion::springProgress(linearProgress * duration() / 1000.0, m_response, m_dampingFraction);
    if (from.typeId() == QMetaType::QRectF) {
        const QRectF start = from.toRectF();
        const QRectF end = to.toRectF();
        return QRectF(mix(start.topLeft(), end.topLeft(), amount), mix(start.bottomRight(), end.bottomRight(), amount));
    }
    if (from.typeId() == QMetaType::QPointF)
        return mix(from.toPointF(), to.toPointF(), amount);
    return from.toDouble() + (to.toDouble() - from.toDouble()) * amount;
}

} // namespace vosk
