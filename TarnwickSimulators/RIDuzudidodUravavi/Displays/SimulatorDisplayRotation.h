#pragma once

#include <QString>

#include <optional>

namespace riduzudidoduravavi {

// How far a display's content is turned from its native orientation.
enum class SimulatorDisplayRotation { upright, clockwise, upsideDown, counterclockwise };

// "rot0", "rot90", "rot180", "rot270".
QString rawValue(SimulatorDisplayRotation rotation);
// Exactly the four raw values, case-sensitive; none for any other text.
std::optional<SimulatorDisplayRotation> displayRotationFromRawValue(const QString& text);
// Clockwise quarter turns, 0 to 3.
int clockwiseQuarterTurns(SimulatorDisplayRotation rotation);
// The EXIF orientation number that tags an image taken from the display.
qint32 exifOrientation(SimulatorDisplayRotation rotation);
bool isQuarterTurn(SimulatorDisplayRotation rotation);

} // namespace riduzudidoduravavi
