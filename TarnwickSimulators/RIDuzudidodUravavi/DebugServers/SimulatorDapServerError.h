/*
 * Builds the errors that SimulatorDapServerCommand throws while it prepares a server launch,
 * before any process is started.
 */
#pragma once

#include "Foundation/UserFacingError.h"

namespace riduzudidoduravavi {

class SimulatorDapServerError : public duzudevi::UserFacingError {
public:
    static SimulatorDapServerError logDirectoryCreationFailed(const QString& path, const QString& underlying)
    {
        return {QStringLiteral("Dap Command: Failed to create log director on path ") + path + QStringLiteral(". Error: ")
                    + underlying,
                code()};
    }
    static SimulatorDapServerError logFileCreationFailed(const QString& path)
    {
        return {QStringLiteral("Failed to create log file on path ") + path, code()};
    }
    static SimulatorDapServerError noDataDirectory()
    {
        return {QStringLiteral("Simulator has no data directory"), code()};
    }

private:
    using UserFacingError::UserFacingError;
    // Each factory passes this same code, so a caller that looks at the code alone cannot tell the
    // failures apart; only the message differs.
    static QString code() { return QStringLiteral("simulator_dap_server_error"); }
};

} // namespace riduzudidoduravavi
