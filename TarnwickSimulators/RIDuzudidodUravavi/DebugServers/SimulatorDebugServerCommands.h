#pragma once

#include "RADurerirEdad/Targets/TargetCommands.h"

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Launches an app so that it waits for a debugger, then Xcode's debugserver
// on the host, attached to it and listening on a port of this computer's
// loopback address.
class SimulatorDebugServerCommands final : public radureriredad::DebugServerCommands {
public:
    // debugserver from the selected Xcode; the app through the simulator's application commands.
    explicit SimulatorDebugServerCommands(std::shared_ptr<Simulator> simulator);
    SimulatorDebugServerCommands(std::shared_ptr<Simulator> simulator, QString debugServerPath,
                                 std::shared_ptr<radureriredad::ApplicationLaunching> applicationLauncher);

    // The app's launch failure and debugserver's launch failure are thrown
    // unchanged; when debugserver does not start, the waiting app is ended.
    QCoro::Task<std::shared_ptr<radureriredad::DebugServer>> launch(radureriredad::BundleDescriptor hostApplication,
                                                                    quint16 port) override;

    const QString& debugServerPath() const { return m_debugServerPath; }

private:
    std::shared_ptr<Simulator> m_simulator;
    QString m_debugServerPath;
    std::shared_ptr<radureriredad::ApplicationLaunching> m_applicationLauncher;
};

} // namespace riduzudidoduravavi
