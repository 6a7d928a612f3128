#pragma once

#include "RIDuzudidodUravavi/HID/Orientation/SimulatorDeviceOrientation.h"

#include "Foundation/UserFacingError.h"

#include <variant>

namespace riduzudidoduravavi {

// Why a hinge angle cannot be made.
class HingeError : public duzudevi::UserFacingError {
public:
    static HingeError invalidAngle();

private:
    explicit HingeError(QString description);
};

// The opening angle of a foldable device's hinge: finite, 0 to 180 degrees.
class SimulatorHingeAngle {
public:
    // Throws HingeError::invalidAngle for anything else.
    explicit SimulatorHingeAngle(double degrees);

    double degrees() const { return m_degrees; }
    bool operator==(const SimulatorHingeAngle& other) const { return m_degrees == other.m_degrees; }

private:
    double m_degrees;
};

// A physical position of the device that can be set and read back.
class SimulatorPose {
public:
    static SimulatorPose hinge(SimulatorHingeAngle angle) { return SimulatorPose(angle); }
    static SimulatorPose orientation(SimulatorDeviceOrientation orientation) { return SimulatorPose(orientation); }

    // "hinge at 90.0 degrees", "device orientation portrait".
    QString description() const;
    bool operator==(const SimulatorPose& other) const = default;

private:
    explicit SimulatorPose(std::variant<SimulatorHingeAngle, SimulatorDeviceOrientation> value) : m_value(value) {}

    std::variant<SimulatorHingeAngle, SimulatorDeviceOrientation> m_value;
};

// A pose the simulator did not report within the time given.
class SimulatorPoseConfirmationError : public duzudevi::UserFacingError {
public:
    static SimulatorPoseConfirmationError notReached(SimulatorPose target, SimulatorPose last);

    const SimulatorPose& target() const { return m_target; }
    const SimulatorPose& last() const { return m_last; }
    bool operator==(const SimulatorPoseConfirmationError& other) const { return m_target == other.m_target && m_last == other.m_last; }

private:
    SimulatorPoseConfirmationError(SimulatorPose target, SimulatorPose last);

    SimulatorPose m_target;
    SimulatorPose m_last;
};

} // namespace riduzudidoduravavi
