#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"

#include "Foundation/UserFacingError.h"

#include <optional>

namespace riduzudidoduravavi {

// Why no connection to a service inside a simulator could be made.
class SimulatorXPCConnectionError : public duzudevi::UserFacingError {
public:
    enum class Kind { notBooted, lookupFailed, symbolsUnavailable, connectionFailed };

    // The state is the simulator's state word ("Shutdown", "Booting", ...).
    static SimulatorXPCConnectionError notBooted(QString service, QString state);
    static SimulatorXPCConnectionError lookupFailed(QString service, std::optional<coresim::CoreSimulatorError> underlying);
    static SimulatorXPCConnectionError symbolsUnavailable();
    static SimulatorXPCConnectionError connectionFailed();

    Kind kind() const { return m_kind; }
    const QString& service() const { return m_service; }
    const QString& state() const { return m_state; }
    const std::optional<coresim::CoreSimulatorError>& underlying() const { return m_underlying; }
    // Only a lookup the framework refused with code 405.
    bool isServiceUnsupported() const;

    bool operator==(const SimulatorXPCConnectionError& other) const;

private:
    SimulatorXPCConnectionError(Kind kind, QString service, QString state, std::optional<coresim::CoreSimulatorError> underlying);

    Kind m_kind;
    QString m_service;
    QString m_state;
    std::optional<coresim::CoreSimulatorError> m_underlying;
};

} // namespace riduzudidoduravavi
