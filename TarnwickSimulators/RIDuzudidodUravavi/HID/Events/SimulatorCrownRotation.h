#pragma once

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

// Why a crown rotation amount was refused.
class SimulatorCrownRotationError : public duzudevi::UserFacingError {
public:
    enum class Kind { notFinite, outOfRange, zero };

    static SimulatorCrownRotationError notFinite(double delta);
    static SimulatorCrownRotationError outOfRange(double delta, double maximum);
    static SimulatorCrownRotationError zero();

    Kind kind() const { return m_kind; }
    double delta() const { return m_delta; }
    double maximum() const { return m_maximum; }

private:
    SimulatorCrownRotationError(Kind kind, QString text, double delta, double maximum);

    Kind m_kind;
    double m_delta;
    double m_maximum;
};

// A signed, finite, non-zero turn of the Digital Crown of at most 1800 either way.
class SimulatorCrownRotation {
public:
    static constexpr double maximumDelta = 1800;

    // Throws SimulatorCrownRotationError.
    explicit SimulatorCrownRotation(double delta);

    double delta() const { return m_delta; }

private:
    double m_delta;
};

} // namespace riduzudidoduravavi
