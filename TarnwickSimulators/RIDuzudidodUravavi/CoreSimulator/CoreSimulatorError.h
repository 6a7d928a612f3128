#pragma once

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi::coresim {

// An error the simulator framework reports, in its own domain.
class CoreSimulatorError : public duzudevi::UserFacingError {
public:
    static constexpr const char* domain = "com.apple.CoreSimulator.SimError";
    // The runtime does not vend the service looked up.
    static constexpr qint64 serviceNotVendedCode = 405;

    CoreSimulatorError(qint64 code, const QString& description)
        : UserFacingError(description, QStringLiteral("core_simulator_error"))
        , m_errorCode(code)
    {
    }

    qint64 errorCode() const { return m_errorCode; }

    bool operator==(const CoreSimulatorError& other) const
    {
        return m_errorCode == other.m_errorCode && message() == other.message();
    }

private:
    qint64 m_errorCode;
};

} // namespace riduzudidoduravavi::coresim
