#pragma once

#include <QString>

#include <optional>

namespace riduzudidoduravavi {

enum class SimulatorDeviceOrientation { unknown, portrait, portraitUpsideDown, landscapeLeft, landscapeRight, faceUp, faceDown };

// The orientation of the name ("portrait", "landscapeLeft", ...); none for any other text.
std::optional<SimulatorDeviceOrientation> deviceOrientationNamed(const QString& name);
QString rawValue(SimulatorDeviceOrientation orientation);

} // namespace riduzudidoduravavi
