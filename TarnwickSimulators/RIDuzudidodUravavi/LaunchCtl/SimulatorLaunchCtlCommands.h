#pragma once

#include "RIDuzudidodUravavi/LaunchCtl/LaunchCtlCommands.h"

#include <memory>
#include <set>

namespace riduzudidoduravavi {

class Simulator;

// Asks the simulator's own launchctl ("bin/launchctl" below its runtime's
// root), run inside the simulator, afresh on every call.
class SimulatorLaunchCtlCommands final : public LaunchCtlCommands {
public:
    explicit SimulatorLaunchCtlCommands(std::shared_ptr<Simulator> simulator);

    QCoro::Task<QString> serviceName(qint32 processIdentifier) override;
    QCoro::Task<QString> serviceName(radureriredad::RunningProcessInfo process) override;
    QCoro::Task<ServiceProcessIdentifiers> serviceNamesAndProcessIdentifiers(QRegularExpression expression) override;
    QCoro::Task<ServiceNameAndProcessIdentifier> firstServiceNameAndProcessIdentifier(QRegularExpression expression) override;
    QCoro::Task<bool> processIsRunningOnSimulator(radureriredad::RunningProcessInfo process) override;
    QCoro::Task<ServiceListing> listServices() override;
    QCoro::Task<QString> stopService(QString serviceName) override;
    QCoro::Task<QString> startService(QString serviceName) override;

    // Throws BinaryDescriptorError, or SimulatorLogError when the simulator has no runtime root.
    static QString launchCtlLaunchPath(const Simulator& simulator);
    static std::optional<QString> extractApplicationBundleIdentifier(const QString& serviceName);

private:
    QCoro::Task<QString> list();
    QCoro::Task<QString> invoke(QStringList arguments, std::set<qint32> acceptedExitCodes);
    QCoro::Task<ServiceNameAndProcessIdentifier> serviceOfProcess(qint32 processIdentifier);

    std::shared_ptr<Simulator> m_simulator;
};

} // namespace riduzudidoduravavi
