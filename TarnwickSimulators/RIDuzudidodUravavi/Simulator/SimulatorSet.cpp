/*
 * Presents a CoreSimulator device set as Simulator objects and runs the operations that change it.
 * Lookups and lists ask the device set each time and wrap what they find through
 * Simulator::fromSimDevice, so the set keeps no simulators of its own. State notifications take
 * the same lookup before they reach the delegate. The operations are coroutines, and those that
 * need the set after a suspension hold it through shared_from_this, so it must be owned by a
 * shared_ptr, as make provides.
 */
#include "RIDuzudidodUravavi/Simulator/SimulatorSet.h"

#include "RIDuzudidodUravavi/Configuration/CoreSimulatorRuntimeIndex.h"
#include "RIDuzudidodUravavi/Context/SimulatorControlFrameworkLoader.h"
#include "RIDuzudidodUravavi/Context/SimulatorServiceContext.h"
#include "RIDuzudidodUravavi/HID/Commands/SimulatorHIDCommands.h"
#include "RIDuzudidodUravavi/Lifecycle/CoreSimulatorNotifier.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorSetError.h"

#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"
#include "RADurerirEdad/Text/CollectionInformation.h"

#include "Foundation/BootClock.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace riduzudidoduravavi {

namespace {

constexpr std::chrono::milliseconds removalPollPause(100);

// QUuid writes lower case, so "6f96…" becomes "6F96…" here. Texts compared with this result must
// have the same form.
QString udidOf(const coresim::SimDevice& device)
{
    return device.UDID().toString(QUuid::WithoutBraces).toUpper();
}

QString errorText(const std::exception& error)
{
    return duzudevi::UserFacingError::descriptionOf(error);
}

// Only a well-formed UDID names a log folder, so nothing wider is removed.
std::optional<QString> logFolderOf(const QString& udid)
{
    if (QUuid::fromString(udid).isNull())
        return std::nullopt;
    return radureriredad::HostPaths::resolve(QDir::homePath() + QStringLiteral("/Library/Logs/CoreSimulator/") + udid);
}

// The comparison is case-sensitive, so udid has to be in the form udidOf gives. When the set
// returns no list the answer is false, which deleteSimulator takes as the device being gone.
bool stillListed(const coresim::SimDeviceSet& set, const QString& udid)
{
    const auto devices = set.availableDevices();
    if (!devices)
        return false;
    return std::any_of(devices->begin(), devices->end(), [&](const auto& device) { return udidOf(*device) == udid; });
}

// A folder that cannot be removed is only logged, so leftover logs do not make the deletion of a
// simulator fail.
void removeLogFolder(const std::shared_ptr<Simulator>& simulator)
{
    const std::optional<QString> folder = logFolderOf(simulator->udid());
    if (!folder || !QFileInfo::exists(*folder))
        return;
    simulator->logger()->log(QStringLiteral("Deleting Simulator Log Directory at ") + *folder);
    if (QDir(*folder).removeRecursively()) {
        simulator->logger()->log(QStringLiteral("Deleted Simulator Log Directory at ") + *folder);
    } else {
        simulator->logger()->error()->log(QStringLiteral("Failed to delete Simulator Log Directory %1: %2")
                                              .arg(*folder, QStringLiteral("it could not be removed")));
    }
}

} // namespace

std::shared_ptr<SimulatorSet> SimulatorSet::make(SimulatorControlConfiguration configuration,
                                                 std::shared_ptr<coresim::SimDeviceSet> deviceSet,
                                                 std::weak_ptr<radureriredad::TargetSetDelegate> delegate,
                                                 radureriredad::LoggerPointer logger)
{
    // A null logger is replaced by the global default, and the framework loading and the set then
    // share the same one.
    radureriredad::LoggerPointer setLogger =
        logger ? std::move(logger) : radureriredad::ControlCoreGlobalConfiguration::defaultLogger();
    SimulatorControlFrameworkLoader::essentialFrameworks().loadPrivateFrameworks(setLogger);
    auto set = std::make_shared<SimulatorSet>(std::move(configuration), std::move(deviceSet), std::move(delegate),
                                              std::move(setLogger));
    // Observing has to wait until make_shared has returned: inside the constructor weak_from_this
    // would still be empty and no notification would find the set.
    set->observeStateChanges();
    return set;
}

SimulatorSet::SimulatorSet(SimulatorControlConfiguration configuration, std::shared_ptr<coresim::SimDeviceSet> deviceSet,
                           std::weak_ptr<radureriredad::TargetSetDelegate> delegate, radureriredad::LoggerPointer logger)
    : m_configuration(std::move(configuration))
    , m_deviceSet(std::move(deviceSet))
    , m_delegate(std::move(delegate))
    , m_logger(std::move(logger))
    , m_clock(duzudevi::BootClock::now)
{
}

SimulatorSet::~SimulatorSet()
{
    // The observer is null when the set was constructed without make, or when observing threw.
    if (m_stateChangeObserver)
        m_stateChangeObserver->terminate();
}

void SimulatorSet::observeStateChanges()
{
    // The set owns the observer, so a strong pointer in the callback would form a cycle and the
    // set would never be released. With the weak one, a notification that arrives after the
    // release does nothing.
    std::weak_ptr<SimulatorSet> weakSet = weak_from_this();
    m_stateChangeObserver = std::make_shared<CoreSimulatorNotifier>(
        m_deviceSet->notificationManager(), nullptr, [weakSet](const coresim::NotificationInfo& info) {
            if (std::shared_ptr<SimulatorSet> set = weakSet.lock())
                set->stateChanged(info);
        });
}

void SimulatorSet::stateChanged(const coresim::NotificationInfo& info)
{
    const auto device = info.find(QStringLiteral("device"));
    if (device == info.end() || !notificationNumber(info, QStringLiteral("new_state")))
        return;
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // an unexpected payload is ignored. The type must match exactly, including the shared_ptr.
    const auto* changed = std::any_cast<std::shared_ptr<coresim::SimDevice>>(&device->second);
    if (!changed || !*changed)
        return;
    // The device is looked up by UDID instead of being wrapped directly, so a change to a device
    // that is not available in this set is dropped.
    std::shared_ptr<Simulator> simulator = this->simulator(udidOf(**changed));
    if (!simulator)
        return;
    // A simulator that changed state drops its shared HID; the close waits for the sends already running.
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("Disconnecting the simulator's HID"),
                         [simulator] { return SimulatorHIDCommands::disconnectOf(simulator); });
    // The disconnect launched above is not awaited, so the delegate must not count on it having
    // finished.
    if (std::shared_ptr<radureriredad::TargetSetDelegate> listener = m_delegate.lock())
        listener->targetUpdated(simulator, *this);
}

std::shared_ptr<Simulator> SimulatorSet::wrapped(const std::shared_ptr<coresim::SimDevice>& device) const
{
    return Simulator::fromSimDevice(device, m_logger, m_configuration.hidEventLogging,
                                    m_configuration.accessibilityTiming);
}

std::shared_ptr<Simulator> SimulatorSet::simulator(const QString& udid) const
{
    // Looking up by the parsed value makes the letter case of the given text irrelevant.
    const QUuid uuid = QUuid::fromString(udid);
    if (uuid.isNull())
        return nullptr;
    const auto devices = m_deviceSet->devicesByUDID();
    if (!devices)
        return nullptr;
    const auto found = devices->find(uuid);
    if (found == devices->end() || !found->second || !found->second->available())
        return nullptr;
    return wrapped(found->second);
}

std::vector<std::shared_ptr<Simulator>> SimulatorSet::allSimulators() const
{
    std::vector<std::shared_ptr<Simulator>> simulators;
    const auto devices = m_deviceSet->availableDevices();
    if (!devices)
        return simulators;
    for (const auto& device : *devices)
        simulators.push_back(wrapped(device));
    // Simulators that compare equal keep the order in which the device set listed them.
    std::stable_sort(simulators.begin(), simulators.end(),
                     [](const auto& left, const auto& right) { return left->compare(*right) < 0; });
    return simulators;
}

std::vector<std::shared_ptr<radureriredad::TargetInfo>> SimulatorSet::allTargetInfos() const
{
    const std::vector<std::shared_ptr<Simulator>> simulators = allSimulators();
    // The range constructor converts each Simulator pointer to its TargetInfo base; the objects
    // themselves are shared, not copied.
    return {simulators.begin(), simulators.end()};
}

std::shared_ptr<radureriredad::TargetInfo> SimulatorSet::target(const QString& udid) const
{
    return simulator(udid);
}

QString SimulatorSet::description() const
{
    QStringList descriptions;
    for (const auto& simulator : allSimulators())
        descriptions.append(simulator->description());
    return radureriredad::CollectionInformation::oneLineDescription(descriptions);
}

// The request is taken by value because the coroutine still reads it after the device has been
// created, when a caller's temporary could be gone.
QCoro::Task<std::shared_ptr<Simulator>> SimulatorSet::createSimulator(SimulatorCreationRequest request)
{
    std::shared_ptr<SimulatorSet> self = shared_from_this();
    const std::shared_ptr<SimulatorServiceContext> context =
        SimulatorServiceContext::sharedServiceContext(radureriredad::ControlCoreGlobalConfiguration::defaultLogger());
    const CoreSimulatorRuntimeIndex index(context->supportedDeviceTypes(), context->supportedRuntimes());
    // The match holds positions, not objects. The same two numbers pick the names from
    // index.index() and the framework objects from deviceTypes() and runtimes(), so those lists
    // must stay in the same order.
    SimulatorRuntimeIndex::Match match;
    try {
        match = index.index().resolve(request);
    } catch (const std::exception& error) {
        // Whatever resolve throws is reported as an unavailable type or runtime, with the original
        // text kept as the detail.
        throw SimulatorSetError::deviceTypeOrRuntimeUnavailable(request.description(), errorText(error));
    }
    const std::shared_ptr<coresim::SimDeviceType> deviceType = index.deviceTypes()[match.device];
    const std::shared_ptr<coresim::SimRuntime> runtime = index.runtimes()[match.runtime];
    const QString typeName = deviceType->name().value_or(*deviceType->identifier());
    self->m_logger->debug()->log(QStringLiteral("Creating device with Type %1 Runtime %2")
                                     .arg(index.index().devices[match.device].name,
                                          index.index().runtimes[match.runtime].name));
    std::shared_ptr<coresim::SimDevice> device = co_await self->m_deviceSet->createDeviceAsync(deviceType, runtime, typeName);
    if (!device)
        throw SimulatorSetError::deviceCreationFailed();
    const QString udid = udidOf(*device);
    // Going through the lookup checks that the new device is listed and available; otherwise the
    // caller gets simulatorNotInflated instead of an unusable object.
    std::shared_ptr<Simulator> simulator = self->simulator(udid);
    if (!simulator)
        throw SimulatorSetError::simulatorNotInflated(udid);
    self->m_logger->debug()->log(QStringLiteral("Created Simulator %1 for request %2").arg(udid, request.description()));
    // A new device may still be in the creating state, and this shutdown waits for it to settle,
    // so the caller receives a simulator that is shut down. If it fails, the creation is reported
    // as failed, but the device is not deleted here.
    std::optional<QString> shutdownFailure;
    try {
        std::shared_ptr<SimulatorPowerCommands> power = simulator->powerCommands();
        co_await power->shutdown(duzudevi::CancellationToken());
    } catch (const std::exception& error) {
        shutdownFailure = errorText(error);
    }
    if (shutdownFailure)
        throw SimulatorSetError::shutdownAfterCreateFailed(shutdownFailure);
    co_return simulator;
}

QCoro::Task<std::shared_ptr<Simulator>> SimulatorSet::cloneSimulator(std::shared_ptr<Simulator> simulator,
                                                                     std::shared_ptr<SimulatorSet> destination)
{
    std::shared_ptr<SimulatorSet> self = shared_from_this();
    std::shared_ptr<coresim::SimDevice> clone = co_await self->m_deviceSet->cloneDeviceAsync(
        simulator->device(), simulator->device()->name(), destination->deviceSet());
    if (!clone)
        throw SimulatorSetError::deviceCloneFailed();
    // The clone belongs to the destination's device set, so it is looked up there and gets that
    // set's logger and settings if it has no live wrapper yet. Source and destination may be the
    // same set.
    std::shared_ptr<Simulator> cloned = destination->simulator(udidOf(*clone));
    if (!cloned)
        throw SimulatorSetError::simulatorNotInflated(udidOf(*clone));
    co_return cloned;
}

QCoro::Task<> SimulatorSet::shutdown(std::shared_ptr<Simulator> simulator)
{
    // The local keeps the commands object alive until the awaited shutdown has finished.
    std::shared_ptr<SimulatorPowerCommands> power = simulator->powerCommands();
    co_await power->shutdown(duzudevi::CancellationToken());
}

QCoro::Task<> SimulatorSet::deleteSimulator(std::shared_ptr<Simulator> simulator,
                                            duzudevi::CancellationToken cancellation)
{
    std::shared_ptr<SimulatorSet> self = shared_from_this();
    const QString udid = simulator->udid();
    // Deletion and confirmation both use the set the device itself reports, which need not be the
    // one this object wraps. A device without a set is refused before anything is shut down.
    const std::shared_ptr<coresim::SimDeviceSet> ownSet = simulator->device()->deviceSet();
    if (!ownSet)
        throw SimulatorSetError::simulatorHasNoSet(udid);
    const radureriredad::LoggerPointer logger = simulator->logger();
    logger->log(QStringLiteral("Killing Simulator, in preparation for deletion ") + simulator->description());
    std::shared_ptr<SimulatorPowerCommands> power = simulator->powerCommands();
    // A failed or cancelled shutdown throws here, before the device or its logs are touched.
    co_await power->shutdown(cancellation);
    logger->log(QStringLiteral("Deleting Simulator ") + simulator->description());
    // The delete call takes no token, so a cancellation during it is noticed only in the loop
    // below, when the device has already been deleted.
    co_await ownSet->deleteDeviceAsync(simulator->device());
    logger->log(QStringLiteral("Simulator %1 Deleted").arg(udid));
    removeLogFolder(simulator);
    logger->log(QStringLiteral("Confirming %1 has been removed from set").arg(udid));
    const duzudevi::BootClock::Source clock = self->m_clock;
    // The limit starts after the deletion, so time spent shutting down and deleting does not
    // count. The timeout is in seconds as a double: 1.5 becomes 1,500,000,000 nanoseconds.
    const auto deadline = clock() + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(
                                        radureriredad::ControlCoreGlobalConfiguration::regularTimeout));
    while (true) {
        cancellation.throwIfCancelled();
        // The list is read before the clock, so there is at least one check even with a zero
        // timeout, and a device that leaves just at the deadline still counts as removed. With a
        // timeout of 1 second, the checks run at about 0, 100, 200 ms and so on, and the one at or
        // after 1000 ms is the last.
        if (!stillListed(*ownSet, udid))
            break;
        if (clock() >= deadline)
            throw SimulatorSetError::removalTimedOut();
        co_await duzudevi::sleepFor(removalPollPause, cancellation);
    }
    logger->log(udid + QStringLiteral(" has been removed from set"));
}

QCoro::Task<> SimulatorSet::deleteAll(std::vector<std::shared_ptr<Simulator>> simulators,
                                      duzudevi::CancellationToken cancellation)
{
    std::shared_ptr<SimulatorSet> self = shared_from_this();
    // The simulators are deleted one after another. The first failure or cancellation ends the
    // loop: those before it stay deleted and those after it are left alone.
    for (const std::shared_ptr<Simulator>& simulator : simulators)
        co_await self->deleteSimulator(simulator, cancellation);
}

QCoro::Task<> SimulatorSet::deleteAll(duzudevi::CancellationToken cancellation)
{
    std::shared_ptr<SimulatorSet> self = shared_from_this();
    // The list is taken once at the start and holds only available simulators, so unavailable
    // devices and those created during the run are not deleted.
    co_await self->deleteAll(self->allSimulators(), cancellation);
}

} // namespace riduzudidoduravavi
