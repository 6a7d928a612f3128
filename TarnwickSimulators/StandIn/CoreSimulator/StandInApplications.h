#pragma once

#include "StandIn/CoreSimulator/StandInSpawnService.h"

#include <QJsonObject>
#include <QVariantMap>
#include <optional>

namespace standin {

// The applications of a stand-in device, kept in its data folder so other
// processes see them: "applications.json" (bundle identifier to name, path,
// type, data container and groups) and "launchd-services.tsv" (one
// "pid<TAB>label" line per launched application, which the runtime's
// launchctl program lists). Installing copies the bundle below the data
// folder; launching runs the bundle's host program "run" in the device.
class StandInApplications {
public:
    explicit StandInApplications(QString dataPath);

    // Throws CoreSimulatorError.
    void install(const QString& bundlePath);
    // Records an application as installed, as the runtime's own apps are.
    void record(const QString& bundleIdentifier, const QJsonObject& entry);
    bool isInstalled(const QString& bundleIdentifier) const;
    std::optional<QVariantMap> properties(const QString& bundleIdentifier) const;
    QVariantMap all() const;
    // Throws CoreSimulatorError.
    void uninstall(const QString& bundleIdentifier);
    // Output paths are relative to the data folder. Throws CoreSimulatorError.
    qint32 launch(const QString& bundleIdentifier, const QVariantMap& options, const StandInProcessPlace& place);
    // Kills the launched process; throws CoreSimulatorError when none runs.
    void terminate(const QString& bundleIdentifier);

    static QString serviceName(const QString& bundleIdentifier);

private:
    QJsonObject readRecords() const;
    void writeRecords(const QJsonObject& records) const;
    std::vector<std::pair<qint32, QString>> readServices() const;
    void writeServices(const std::vector<std::pair<qint32, QString>>& services) const;
    int openOutput(const QVariant& path) const;

    QString m_dataPath;
};

} // namespace standin
