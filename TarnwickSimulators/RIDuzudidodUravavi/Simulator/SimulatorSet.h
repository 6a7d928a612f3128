#pragma once

#include "RIDuzudidodUravavi/Configuration/SimulatorCreationRequest.h"
#include "RIDuzudidodUravavi/Context/SimulatorControlConfiguration.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceNotifier.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceSet.h"

#include "RADurerirEdad/Targets/TargetSet.h"

#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <memory>
#include <vector>

namespace riduzudidoduravavi {

class CoreSimulatorNotifier;
class Simulator;

// The service's view of one device set: its usable simulators by UDID and
// in order, creating, cloning, shutting down and deleting them, and the
// host's state changes passed to a delegate. Every list and lookup reads
// the device set anew.
class SimulatorSet : public radureriredad::TargetSet, public std::enable_shared_from_this<SimulatorSet> {
public:
    // Loads the essential frameworks first and throws their error.
    static std::shared_ptr<SimulatorSet> make(SimulatorControlConfiguration configuration,
                                              std::shared_ptr<coresim::SimDeviceSet> deviceSet,
                                              std::weak_ptr<radureriredad::TargetSetDelegate> delegate,
                                              radureriredad::LoggerPointer logger);
    ~SimulatorSet() override;

    const SimulatorControlConfiguration& configuration() const { return m_configuration; }
    const std::shared_ptr<coresim::SimDeviceSet>& deviceSet() const { return m_deviceSet; }
    const radureriredad::LoggerPointer& logger() const { return m_logger; }

    std::shared_ptr<radureriredad::TargetSetDelegate> delegate() const override { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<radureriredad::TargetSetDelegate> delegate) override
    {
        m_delegate = std::move(delegate);
    }
    std::vector<std::shared_ptr<radureriredad::TargetInfo>> allTargetInfos() const override;
    std::shared_ptr<radureriredad::TargetInfo> target(const QString& udid) const override;

    // None for text that is no UUID, a device the set lacks, or one that is
    // not available.
    std::shared_ptr<Simulator> simulator(const QString& udid) const;
    // The available simulators in target order.
    std::vector<std::shared_ptr<Simulator>> allSimulators() const;
    QString description() const;

    QCoro::Task<std::shared_ptr<Simulator>> createSimulator(SimulatorCreationRequest request);
    QCoro::Task<std::shared_ptr<Simulator>> cloneSimulator(std::shared_ptr<Simulator> simulator,
                                                           std::shared_ptr<SimulatorSet> destination);
    QCoro::Task<> shutdown(std::shared_ptr<Simulator> simulator);
    // Shuts down, deletes, removes the log folder and waits for the device
    // to leave its set (at most the regular timeout).
    QCoro::Task<> deleteSimulator(std::shared_ptr<Simulator> simulator, duzudevi::CancellationToken cancellation);
    QCoro::Task<> deleteAll(std::vector<std::shared_ptr<Simulator>> simulators, duzudevi::CancellationToken cancellation);
    QCoro::Task<> deleteAll(duzudevi::CancellationToken cancellation);

#ifdef TARNWICK_MOVABLE_HOST_ROOT
    // The clock the removal wait reads.
    void setClockForTests(duzudevi::BootClock::Source clock) { m_clock = std::move(clock); }
#endif

    SimulatorSet(SimulatorControlConfiguration configuration, std::shared_ptr<coresim::SimDeviceSet> deviceSet,
                 std::weak_ptr<radureriredad::TargetSetDelegate> delegate, radureriredad::LoggerPointer logger);

private:
    std::shared_ptr<Simulator> wrapped(const std::shared_ptr<coresim::SimDevice>& device) const;
    void observeStateChanges();
    void stateChanged(const coresim::NotificationInfo& info);

    SimulatorControlConfiguration m_configuration;
    std::shared_ptr<coresim::SimDeviceSet> m_deviceSet;
    std::weak_ptr<radureriredad::TargetSetDelegate> m_delegate;
    radureriredad::LoggerPointer m_logger;
    std::shared_ptr<CoreSimulatorNotifier> m_stateChangeObserver;
    duzudevi::BootClock::Source m_clock;
};

} // namespace riduzudidoduravavi
