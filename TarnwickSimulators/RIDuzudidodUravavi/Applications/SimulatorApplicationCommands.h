#pragma once

#include "RADurerirEdad/Targets/TargetCommands.h"

#include <QUrl>
#include <QVariantMap>
#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Installs, uninstalls, kills, describes and launches the apps of one
// simulator through its device; running apps are found through launchctl.
// Keeps no state between calls.
class SimulatorApplicationCommands final : public radureriredad::ApplicationCommands {
public:
    explicit SimulatorApplicationCommands(std::shared_ptr<Simulator> simulator);

    // Refuses early (state, bundle, system app, architectures, a suspended
    // or debugged earlier copy) and retries once on the framework's
    // Info.plist failure on reinstall.
    QCoro::Task<radureriredad::InstalledApplication> install(QString path) override
    {
        return install(std::move(path), duzudevi::CancellationToken());
    }
    QCoro::Task<radureriredad::InstalledApplication> install(QString path, duzudevi::CancellationToken cancellation);
    QCoro::Task<> uninstall(QString bundleID) override;
    QCoro::Task<> kill(QString bundleID) override;
    QCoro::Task<QList<radureriredad::InstalledApplication>> installed() override;
    QCoro::Task<radureriredad::InstalledApplication> installed(QString bundleID) override;
    QCoro::Task<std::map<QString, qint32>> running() override;
    // -1 when launchctl lists the app's service without a process.
    QCoro::Task<qint32> processID(QString bundleID) override;
    QCoro::Task<std::shared_ptr<radureriredad::LaunchedApplication>>
    launch(radureriredad::ApplicationLaunchConfiguration configuration) override;

    // An output path made relative to the data folder: "/dev/null" from
    // "/a/b/data" is "../../../../dev/null"; a relative path stays.
    static QString pathRelativeToDataFolder(const QString& path, const QString& dataFolder);

private:
    void checkReadiness() const;
    QCoro::Task<> installAttempt(radureriredad::BundleDescriptor bundle, QUrl url, QVariantMap options, bool retrying,
                                 duzudevi::CancellationToken cancellation);
    QCoro::Task<radureriredad::InstalledApplication> retryingInstall(radureriredad::BundleDescriptor bundle, QUrl url,
                                                                     QVariantMap options,
                                                                     duzudevi::CancellationToken cancellation);
    QCoro::Task<> refuseSuspendedCopy(QString bundleID);
    QCoro::Task<qint32> launchProcess(radureriredad::ApplicationLaunchConfiguration configuration,
                                      std::optional<QString> standardOutputPath, std::optional<QString> standardErrorPath);

    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
