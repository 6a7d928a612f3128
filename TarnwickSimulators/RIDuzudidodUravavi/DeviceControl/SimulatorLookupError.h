#pragma once

#include <QString>

namespace riduzudidoduravavi {

// The error the simulator framework reports when it cannot look a service
// up in a device's bootstrap namespace.
struct SimulatorLookupError {
    QString domain;
    qint64 code = 0;
    QString localizedDescription;

    bool operator==(const SimulatorLookupError&) const = default;
};

// The framework's own error domain; in it, code 405 says the runtime does not vend the service.
inline constexpr const char* simulatorErrorDomain = "com.apple.CoreSimulator.SimError";
inline constexpr qint64 serviceNotVendedCode = 405;

} // namespace riduzudidoduravavi
