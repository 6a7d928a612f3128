/*
 * Checks a crown turn once, in the constructor, so that an existing rotation object holds a usable
 * delta. A refused value raises an error carrying the kind, the delta and, for a range failure,
 * the limit.
 */
#include "RIDuzudidodUravavi/HID/Events/SimulatorCrownRotation.h"

#include "RADurerirEdad/Text/NumberText.h"

#include <cmath>

namespace riduzudidoduravavi {

using radureriredad::doubleText;

SimulatorCrownRotationError::SimulatorCrownRotationError(Kind kind, QString text, double delta, double maximum)
    : UserFacingError(std::move(text), QStringLiteral("crown_rotation_invalid"))
    , m_kind(kind)
    , m_delta(delta)
    , m_maximum(maximum)
{
}

SimulatorCrownRotationError SimulatorCrownRotationError::notFinite(double delta)
{
    return SimulatorCrownRotationError(Kind::notFinite, QStringLiteral("A crown rotation must be a finite delta, not ") + doubleText(delta), delta, 0);
}

SimulatorCrownRotationError SimulatorCrownRotationError::outOfRange(double delta, double maximum)
{
    return SimulatorCrownRotationError(Kind::outOfRange,
                                       QStringLiteral("A crown rotation of ") + doubleText(delta)
                                           + QStringLiteral(" is beyond the supported range of ±") + doubleText(maximum),
                                       delta, maximum);
}

SimulatorCrownRotationError SimulatorCrownRotationError::zero()
{
    return SimulatorCrownRotationError(Kind::zero, QStringLiteral("A crown rotation must be non-zero"), 0, 0);
}

SimulatorCrownRotation::SimulatorCrownRotation(double delta)
    : m_delta(delta)
{
    // This check must come first: NaN compares false with everything, so it would slip past the
    // two checks below, and infinity would be reported as out of range.
    if (!std::isfinite(delta))
        throw SimulatorCrownRotationError::notFinite(delta);
    if (delta == 0)
        throw SimulatorCrownRotationError::zero();
    // The limit itself is allowed: 1800 and -1800 pass, 1800.5 is refused.
    if (std::abs(delta) > maximumDelta)
        throw SimulatorCrownRotationError::outOfRange(delta, maximumDelta);
}

} // namespace riduzudidoduravavi
