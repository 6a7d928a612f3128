#pragma once

#include "RADurerirEdad/Containers/FileCommands.h"

#include "Foundation/UserFacingError.h"

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

class SimulatorFileError : public duzudevi::UserFacingError {
public:
    static SimulatorFileError noDataContainer(const QString& applicationDescription);
    static SimulatorFileError noDataDirectory(const QString& simulatorDescription);
    static SimulatorFileError unsupportedOnSimulators(const QString& operation);

private:
    using UserFacingError::UserFacingError;
};

// Lends a body one place of the simulator's file system on the host, as a
// file container: an app's data container, all app or group containers, the
// data folder, its media folder or the auxiliary folder. Device-only places
// are refused without calling the body.
class SimulatorFileCommands final : public radureriredad::FileCommands {
public:
    explicit SimulatorFileCommands(std::shared_ptr<Simulator> simulator);

    QCoro::Task<> withContainerApplication(QString bundleID, Body body) override;
    QCoro::Task<> withAuxiliary(Body body) override;
    QCoro::Task<> withApplicationContainers(Body body) override;
    QCoro::Task<> withGroupContainers(Body body) override;
    QCoro::Task<> withRootFilesystem(Body body) override;
    QCoro::Task<> withMediaDirectory(Body body) override;
    QCoro::Task<> withProvisioningProfiles(Body body) override;
    QCoro::Task<> withMDMProfiles(Body body) override;
    QCoro::Task<> withSpringboardIconLayout(Body body) override;
    QCoro::Task<> withWallpaper(Body body) override;
    QCoro::Task<> withDiskImages(Body body) override;
    QCoro::Task<> withSymbols(Body body) override;

private:
    QString dataFolder() const;
    QVariantMap installedApps() const;

    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
