#include "Views/Animation/TimedSpring.h"

#include "Views/Animation/SpringValues.h"
#include "Views/Animation/Motion.h"

namespace vosk {

TimedSpring::TimedSpring(std::chrono::milliseconds duration, double dampingRatio, QObject* parent)
    : QVariantAnimation(parent)
    , m_dampingRatio(dampingRatio)
    , m_response(Motion::springResponse(duration.count() / 1000.0, dampingRatio))
{
    setDuration(static_cast<int>(duration.count()));
}

// The animation's own progress runs evenly through its duration; the spring
// turns it into the distance covered.
QVariant TimedSpring::interpolated(const QVariant& from, const QVariant& to, qreal linearProgress) const
{
    const double amount = linearProgress >= 1
        ? 1
        : Motion::springProgress(linearProgress * duration() / 1000.0, m_response, m_dampingRatio);
    return SpringValues::mixed(from, to, amount);
}

} // namespace vosk
