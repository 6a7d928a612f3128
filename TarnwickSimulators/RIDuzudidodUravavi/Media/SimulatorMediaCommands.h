#pragma once

#include "RADurerirEdad/Targets/TargetCommands.h"

#include "Foundation/UserFacingError.h"

#include <QList>
#include <QUrl>
#include <memory>

namespace riduzudidoduravavi {

class Simulator;

class SimulatorMediaError : public duzudevi::UserFacingError {
public:
    static SimulatorMediaError unknownMediaPaths(const QList<QUrl>& paths);
    // The framework's error is carried, not told.
    static SimulatorMediaError addMediaFailed(const QList<QUrl>& paths, std::exception_ptr underlying);
    static SimulatorMediaError addContactsFailed(const QList<QUrl>& paths, std::exception_ptr underlying);
    static SimulatorMediaError noMediaProvided();

    const std::exception_ptr& underlying() const { return m_underlying; }

private:
    SimulatorMediaError(const QString& message, std::exception_ptr underlying = nullptr);

    std::exception_ptr m_underlying;
};

// Adds photos and videos, then contact cards, from host files to a booted
// simulator; a batch with one file of unknown kind is refused whole.
class SimulatorMediaCommands {
public:
    explicit SimulatorMediaCommands(std::shared_ptr<Simulator> simulator);

    // Throws SimulatorMediaError or SimulatorStateError.
    void upload(const QList<QUrl>& files) const;

private:
    std::shared_ptr<Simulator> m_simulator;
};

// Sets a simulator's simulated location.
class SimulatorLocationCommands final : public radureriredad::LocationCommands {
public:
    explicit SimulatorLocationCommands(std::shared_ptr<Simulator> simulator);

    // Throws the framework's error.
    QCoro::Task<> set(double longitude, double latitude) override;

private:
    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
