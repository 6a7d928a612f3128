#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace riduzudidoduravavi {

// The seven physical orientations of a simulated device; the raw value is the case's name.
enum class SimulatorDeviceOrientation { unknown, portrait, portraitUpsideDown, landscapeLeft, landscapeRight, faceUp, faceDown };

inline constexpr std::array allDeviceOrientations{SimulatorDeviceOrientation::unknown,        SimulatorDeviceOrientation::portrait,
                                                  SimulatorDeviceOrientation::portraitUpsideDown, SimulatorDeviceOrientation::landscapeLeft,
                                                  SimulatorDeviceOrientation::landscapeRight, SimulatorDeviceOrientation::faceUp,
                                                  SimulatorDeviceOrientation::faceDown};

QString rawValue(SimulatorDeviceOrientation orientation);
// Exactly the raw values, letter case included.
std::optional<SimulatorDeviceOrientation> deviceOrientationFromRawValue(const QString& text);
// The guest's motion-state number (0 to 6); any other number throws
// SimulatorCoreDeviceError::unavailable("Unrecognized device orientation: N").
SimulatorDeviceOrientation deviceOrientationOfMotionState(std::int64_t number);

// How the landscape names of an orientation are meant on the workspace port.
enum class SimulatorOrientationConvention { device, interface };

// An orientation the simulator cannot be turned to.
class SimulatorOrientationError : public duzudevi::UserFacingError {
public:
    static SimulatorOrientationError unwritable(SimulatorDeviceOrientation orientation);

    SimulatorDeviceOrientation orientation() const { return m_orientation; }

private:
    SimulatorOrientationError(SimulatorDeviceOrientation orientation, QString description);

    SimulatorDeviceOrientation m_orientation;
};

} // namespace riduzudidoduravavi
