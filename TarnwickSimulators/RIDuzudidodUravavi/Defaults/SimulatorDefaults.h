#pragma once

#include "RIDuzudidodUravavi/Defaults/DefaultsCommand.h"

#include "Foundation/PropertyList.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

namespace riduzudidoduravavi {

class Simulator;

// Reads and writes a simulator's preferences through its runtime's own
// defaults tool, and grants or withdraws apps' location-services approval
// in the location daemon's clients list, stopping "locationd" around the
// change on a booted simulator.
class SimulatorDefaults {
public:
    explicit SimulatorDefaults(std::shared_ptr<Simulator> simulator);

    // Type "string" and the domain "Apple Global Domain" unless given.
    QCoro::Task<> setPreference(QString key, QString value, std::optional<QString> type, std::optional<QString> domain);
    // The tool's output, line breaks trimmed at both ends.
    QCoro::Task<QString> currentPreference(QString key, std::optional<QString> domain);
    // Merges the apps' records into the clients list already there.
    QCoro::Task<> approveLocationServices(QStringList bundleIDs);
    QCoro::Task<> revokeLocationServices(QStringList bundleIDs);

    // The record that approves one app.
    static duzudevi::PropertyList locationClient(const QString& bundleID);

private:
    QCoro::Task<QString> run(DefaultsCommand command);
    struct LocationTarget {
        QString clientsPlist;
        bool booted = false;
    };
    // The clients list of a booted or shut-down simulator with a data folder.
    LocationTarget locationTarget(const QString& action) const;
    // Runs the change between a stop and a start of "locationd" on a booted simulator.
    QCoro::Task<> withLocationdStopped(bool booted, std::function<QCoro::Task<>()> change);
    QCoro::Task<> amendClients(QString clientsPlist, QStringList bundleIDs);
    QCoro::Task<> deleteClients(QString clientsPlist, QStringList bundleIDs);

    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
