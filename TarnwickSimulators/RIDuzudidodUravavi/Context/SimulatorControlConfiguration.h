#pragma once

#include "RIDuzudidodUravavi/Context/SimulatorAccessibilityTiming.h"
#include "RIDuzudidodUravavi/Context/SimulatorHIDEventLogging.h"

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include "Foundation/UserFacingError.h"

#include <optional>

namespace riduzudidoduravavi {

class SimulatorDeviceSetError : public duzudevi::UserFacingError {
public:
    static SimulatorDeviceSetError simDeviceSetUnavailable();
    static SimulatorDeviceSetError defaultPathUnavailable();

private:
    using UserFacingError::UserFacingError;
};

// One device set's configuration: its folder (none for the default set),
// the logger and the HID and accessibility settings of its simulators.
// Equal when the folders are.
struct SimulatorControlConfiguration {
    std::optional<QString> deviceSetPath;
    radureriredad::LoggerPointer logger;
    SimulatorHIDEventLogging hidEventLogging = SimulatorHIDEventLogging::redacted;
    SimulatorAccessibilityTiming accessibilityTiming;

    // No logger means the process's default logger.
    SimulatorControlConfiguration(std::optional<QString> deviceSetPath, radureriredad::LoggerPointer logger,
                                  SimulatorHIDEventLogging hidEventLogging,
                                  SimulatorAccessibilityTiming accessibilityTiming);

    // "Pool Config | Set Path <folder or (null)>".
    QString description() const;
    // Throws SimulatorDeviceSetError or the framework loader's error.
    static QString defaultDeviceSetPath();

    bool operator==(const SimulatorControlConfiguration& other) const { return deviceSetPath == other.deviceSetPath; }
};

} // namespace riduzudidoduravavi
