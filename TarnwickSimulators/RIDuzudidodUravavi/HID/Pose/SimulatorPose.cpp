/*
 * Checks hinge angles and words the errors for poses. A SimulatorHingeAngle cannot exist outside
 * its range, so SimulatorPose::description can print what it holds without checking again. The
 * confirmation error builds its text from two such descriptions and keeps both poses for its
 * callers.
 */
#include "RIDuzudidodUravavi/HID/Pose/SimulatorPose.h"

#include "RADurerirEdad/Text/NumberText.h"

#include <cmath>

namespace riduzudidoduravavi {

HingeError::HingeError(QString description)
    : UserFacingError(std::move(description), QStringLiteral("hinge_angle_invalid"))
{
}

HingeError HingeError::invalidAngle() { return HingeError(QStringLiteral("Hinge angle must be finite and between 0 and 180 degrees")); }

SimulatorHingeAngle::SimulatorHingeAngle(double degrees)
    : m_degrees(degrees)
{
    // The finite test is needed for NaN, which compares false with both bounds and would otherwise
    // pass. The bounds themselves are allowed: 0 and 180 are valid, 180.5 throws.
    if (!std::isfinite(degrees) || degrees < 0 || degrees > 180)
        throw HingeError::invalidAngle();
}

QString SimulatorPose::description() const
{
    if (const auto* angle = std::get_if<SimulatorHingeAngle>(&m_value))
        return QStringLiteral("hinge at ") + radureriredad::doubleText(angle->degrees()) + QStringLiteral(" degrees");
    return QStringLiteral("device orientation ") + rawValue(std::get<SimulatorDeviceOrientation>(m_value));
}

SimulatorPoseConfirmationError::SimulatorPoseConfirmationError(SimulatorPose target, SimulatorPose last)
    : UserFacingError(QStringLiteral("Simulator did not reach ") + target.description() + QStringLiteral("; last read ") + last.description(),
                      QStringLiteral("simulator_pose_not_reached"))
    , m_target(std::move(target))
    , m_last(std::move(last))
{
}

SimulatorPoseConfirmationError SimulatorPoseConfirmationError::notReached(SimulatorPose target, SimulatorPose last)
{
    return SimulatorPoseConfirmationError(std::move(target), std::move(last));
}

} // namespace riduzudidoduravavi
