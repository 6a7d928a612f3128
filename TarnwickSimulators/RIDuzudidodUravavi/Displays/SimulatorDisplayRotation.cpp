/*
 * Converts a display rotation to text, to a number of quarter turns and to an EXIF orientation,
 * and parses the text back. Parsing compares against rawValue, so both directions share one
 * spelling.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayRotation.h"

namespace riduzudidoduravavi {

QString rawValue(SimulatorDisplayRotation rotation)
{
    switch (rotation) {
    case SimulatorDisplayRotation::upright:
        return QStringLiteral("rot0");
    case SimulatorDisplayRotation::clockwise:
        return QStringLiteral("rot90");
    case SimulatorDisplayRotation::upsideDown:
        return QStringLiteral("rot180");
    case SimulatorDisplayRotation::counterclockwise:
        return QStringLiteral("rot270");
    }
    return {};
}

std::optional<SimulatorDisplayRotation> displayRotationFromRawValue(const QString& text)
{
    // A new rotation must be added to this list as well, or its text would not parse.
    for (const SimulatorDisplayRotation rotation :
         {SimulatorDisplayRotation::upright, SimulatorDisplayRotation::clockwise, SimulatorDisplayRotation::upsideDown,
          SimulatorDisplayRotation::counterclockwise}) {
        if (rawValue(rotation) == text)
            return rotation;
    }
    return std::nullopt;
}

int clockwiseQuarterTurns(SimulatorDisplayRotation rotation)
{
    // Relies on the declaration order of the enumerators: upright is 0 and counterclockwise is 3.
    return static_cast<int>(rotation);
}

qint32 exifOrientation(SimulatorDisplayRotation rotation)
{
    // EXIF numbers do not rise with the angle (1, 6, 3, 8), so they cannot be computed from the
    // turn count.
    switch (rotation) {
    case SimulatorDisplayRotation::upright:
        return 1;
    case SimulatorDisplayRotation::clockwise:
        return 6;
    case SimulatorDisplayRotation::upsideDown:
        return 3;
    case SimulatorDisplayRotation::counterclockwise:
        return 8;
    }
    return 1;
}

bool isQuarterTurn(SimulatorDisplayRotation rotation)
{
    // These two swap width and height; upsideDown keeps them.
    return rotation == SimulatorDisplayRotation::clockwise || rotation == SimulatorDisplayRotation::counterclockwise;
}

} // namespace riduzudidoduravavi
