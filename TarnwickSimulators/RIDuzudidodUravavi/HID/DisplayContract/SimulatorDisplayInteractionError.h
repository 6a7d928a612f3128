#pragma once

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

// The cases of the display layer's interaction error that HID input raises
// itself: a touch point that is not a real position, a capability it lacks.
class SimulatorDisplayInteractionError : public duzudevi::UserFacingError {
public:
    enum class Kind { unsupportedCapability, nonFinitePoint };

    static SimulatorDisplayInteractionError unsupportedCapability(const QString& capability);
    static SimulatorDisplayInteractionError nonFinitePoint(double x, double y);

    Kind kind() const { return m_kind; }

private:
    SimulatorDisplayInteractionError(Kind kind, QString description);

    Kind m_kind;
};

} // namespace riduzudidoduravavi
