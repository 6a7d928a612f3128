/*
 * Translates device orientations between the enum, their text names and the guest's numbers. Both
 * reverse lookups work from allDeviceOrientations: text is compared with the rawValue of its
 * entries, and a number is used as an index into it. Unknown text gives nullopt and leaves the
 * error to the caller, while an unknown number throws here.
 */
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorDeviceOrientation.h"

#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"

namespace riduzudidoduravavi {

QString rawValue(SimulatorDeviceOrientation orientation)
{
    switch (orientation) {
    case SimulatorDeviceOrientation::unknown: return QStringLiteral("unknown");
    case SimulatorDeviceOrientation::portrait: return QStringLiteral("portrait");
    case SimulatorDeviceOrientation::portraitUpsideDown: return QStringLiteral("portraitUpsideDown");
    case SimulatorDeviceOrientation::landscapeLeft: return QStringLiteral("landscapeLeft");
    case SimulatorDeviceOrientation::landscapeRight: return QStringLiteral("landscapeRight");
    case SimulatorDeviceOrientation::faceUp: return QStringLiteral("faceUp");
    case SimulatorDeviceOrientation::faceDown: return QStringLiteral("faceDown");
    }
    // Reached only by a value cast from outside the enumerators; the switch has no default, so a
    // compiler can warn when a new case lacks a name.
    return QString();
}

std::optional<SimulatorDeviceOrientation> deviceOrientationFromRawValue(const QString& text)
{
    for (SimulatorDeviceOrientation orientation : allDeviceOrientations) {
        if (rawValue(orientation) == text)
            return orientation;
    }
    return std::nullopt;
}

SimulatorDeviceOrientation deviceOrientationOfMotionState(std::int64_t number)
{
    // The array's order is the numbering: 3 gives landscapeLeft, 7 throws. The sign is tested
    // first because a negative number would become a huge index in the cast below.
    if (number < 0 || number >= std::int64_t(allDeviceOrientations.size()))
        throw SimulatorCoreDeviceError::unavailable(QStringLiteral("Unrecognized device orientation: %1").arg(number));
    return allDeviceOrientations[std::size_t(number)];
}

SimulatorOrientationError::SimulatorOrientationError(SimulatorDeviceOrientation orientation, QString description)
    : UserFacingError(std::move(description), QStringLiteral("simulator_orientation_unwritable"))
    , m_orientation(orientation)
{
}

SimulatorOrientationError SimulatorOrientationError::unwritable(SimulatorDeviceOrientation orientation)
{
    return SimulatorOrientationError(orientation, QStringLiteral("Device orientation ") + rawValue(orientation)
                                                      + QStringLiteral(" cannot be set; choose portrait, portraitUpsideDown, landscapeLeft or landscapeRight"));
}

} // namespace riduzudidoduravavi
