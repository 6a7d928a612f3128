#pragma once

#include "RIDuzudidodUravavi/Configuration/SimulatorCapabilities.h"
#include "RIDuzudidodUravavi/Configuration/SimulatorConfiguration.h"
#include "RIDuzudidodUravavi/Context/SimulatorAccessibilityTiming.h"
#include "RIDuzudidodUravavi/Context/SimulatorHIDEventLogging.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"

#include "RADurerirEdad/Targets/Target.h"
#include "RADurerirEdad/Targets/TargetCommandCache.h"

#include <memory>
#include <mutex>
#include <optional>

namespace riduzudidoduravavi {

class SimulatorApplicationCommands;
class SimulatorCoreDeviceClient;
class SimulatorCrashLogCommands;
class SimulatorDapServerCommand;
class SimulatorDebugServerCommands;
class SimulatorFileCommands;
class SimulatorLaunchCtlCommands;
class SimulatorLifecycleCommands;
class SimulatorLocationCommands;
class SimulatorLogCommands;
class SimulatorMediaCommands;
class SimulatorPowerCommands;

// The service's object for one simulator device. One exists per device
// while anyone holds it (fromSimDevice); it answers the target questions
// and hands out the device's command objects.
class Simulator : public radureriredad::Target, public std::enable_shared_from_this<Simulator> {
public:
    // The live wrapper of the device, else a new one; a live wrapper keeps
    // the logger and settings it was made with.
    static std::shared_ptr<Simulator> fromSimDevice(std::shared_ptr<coresim::SimDevice> device,
                                                    radureriredad::LoggerPointer logger,
                                                    SimulatorHIDEventLogging hidEventLogging,
                                                    SimulatorAccessibilityTiming accessibilityTiming);

    const std::shared_ptr<coresim::SimDevice>& device() const { return m_device; }
    const SimulatorConfiguration& configuration() const { return m_configuration; }
    radureriredad::TargetCommandCache& commandCache() { return m_commandCache; }
    SimulatorHIDEventLogging hidEventLogging() const { return m_hidEventLogging; }
    const SimulatorAccessibilityTiming& accessibilityTiming() const { return m_accessibilityTiming; }

    QString uniqueIdentifier() const override { return udid(); }
    QString udid() const override;
    QString name() const override;
    radureriredad::DeviceType deviceType() const override { return m_configuration.device; }
    std::vector<radureriredad::BinaryArchitecture> architectures() const override;
    radureriredad::OSVersion osVersion() const override { return m_configuration.os; }
    std::map<QString, std::any> extendedInformation() const override { return {}; }
    radureriredad::TargetType targetType() const override { return radureriredad::TargetType::simulator; }
    radureriredad::TargetState state() const override;

    radureriredad::TargetStateString stateString() const { return radureriredad::stateString(state()); }
    radureriredad::ProductFamily productFamily() const;
    std::optional<radureriredad::TargetScreenInfo> screenInfo() const override;
    std::optional<QString> dataDirectory() const { return m_device->dataPath(); }
    // The home folder's "Library/Logs/CoreSimulator/<UDID>".
    QString hostLogFolder() const;
    std::optional<QString> customDeviceSetPath() const override;
    QCoro::Task<QString> runtimeRootDirectory() override;
    // Empty when no developer folder is selected.
    QCoro::Task<QString> platformRootDirectory() override;
    const radureriredad::TemporaryDirectory& temporaryDirectory() override;
    QString auxillaryDirectory() const override { return m_auxillaryDirectory; }
    duzudevi::SerialQueue* workQueue() const override;
    duzudevi::SerialQueue* asyncQueue() const override;
    bool requiresBundlesToBeSigned() const override { return true; }
    std::map<QString, QString> replacementMapping() const override;
    std::map<QString, QString> environmentAdditions() const override { return {}; }
    radureriredad::LoggerPointer logger() const override { return m_logger; }
    QString description() const { return targetDescription(); }

    std::shared_ptr<radureriredad::LifecycleCommands> lifecycle() override;
    std::shared_ptr<radureriredad::PowerCommands> power() override;
    std::shared_ptr<SimulatorLifecycleCommands> lifecycleCommands();
    std::shared_ptr<SimulatorPowerCommands> powerCommands();
    // The commands that act inside the simulator: a new object on every
    // call, except the crash-log commands, kept in the command cache.
    std::shared_ptr<SimulatorApplicationCommands> applicationCommands();
    std::shared_ptr<SimulatorLaunchCtlCommands> launchCtlCommands();
    std::shared_ptr<SimulatorLogCommands> logCommands();
    std::shared_ptr<SimulatorDebugServerCommands> debugServerCommands();
    std::shared_ptr<SimulatorDapServerCommand> dapServerCommand();
    std::shared_ptr<SimulatorFileCommands> fileCommands();
    std::shared_ptr<SimulatorMediaCommands> mediaCommands();
    std::shared_ptr<SimulatorLocationCommands> locationCommands();
    std::shared_ptr<SimulatorCrashLogCommands> crashLogCommands();
    // The device-control client, made on first use and kept in the command cache.
    std::shared_ptr<SimulatorCoreDeviceClient> coreDeviceClient();

    // Motion from the device-control client; throws its failures other than an unsupported feature.
    QCoro::Task<SimulatorCapabilities> capabilities(duzudevi::CancellationToken cancellation);

    QCoro::Task<> erase(duzudevi::CancellationToken cancellation) override;
    QCoro::Task<radureriredad::TargetDetails> details(std::set<radureriredad::TargetDetailKey> keys,
                                                      duzudevi::CancellationToken cancellation) override;

    // By the devices.
    bool operator==(const Simulator& other) const { return m_device == other.m_device; }

    // Made only through fromSimDevice.
    Simulator(std::shared_ptr<coresim::SimDevice> device, radureriredad::LoggerPointer logger,
              SimulatorHIDEventLogging hidEventLogging, SimulatorAccessibilityTiming accessibilityTiming);

private:
    std::shared_ptr<coresim::SimDevice> m_device;
    SimulatorConfiguration m_configuration;
    radureriredad::TargetCommandCache m_commandCache;
    radureriredad::LoggerPointer m_logger;
    QString m_auxillaryDirectory;
    SimulatorHIDEventLogging m_hidEventLogging;
    SimulatorAccessibilityTiming m_accessibilityTiming;
    std::mutex m_temporaryDirectoryMutex;
    std::optional<radureriredad::TemporaryDirectory> m_temporaryDirectory;
};

} // namespace riduzudidoduravavi
