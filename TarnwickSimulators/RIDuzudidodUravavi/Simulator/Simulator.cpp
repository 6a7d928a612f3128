/*
 * Wraps one CoreSimulator device and answers questions about it, reading values such as state and
 * name from the device at each call. Instances come from a registry keyed by the device's UDID and
 * serve as the meeting point for their command objects, some made per call and some cached.
 * Coroutines that use the instance after a wait first take a strong reference to it. Erasing goes
 * through the power commands, and display details through the display commands.
 */
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceSet.h"
#include "RIDuzudidodUravavi/DeviceControl/MotionCapabilities.h"
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceClient.h"
#include "RIDuzudidodUravavi/Displays/DisplayReading.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayCommands.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorPowerCommands.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorQueues.h"
#include "RIDuzudidodUravavi/Simulator/SimulatorRegistry.h"

#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"
#include "RADurerirEdad/Xcode/XcodeConfiguration.h"

#include <QDir>

#include <cmath>

namespace riduzudidoduravavi {

namespace {

const QString auxillaryComponent = QStringLiteral("riduzudidoduravavi");

QString udidText(const QUuid& udid)
{
    // QUuid writes lower case hex digits. The registry key and the logger name use this upper case
    // form, so text compared with them needs the same case.
    return udid.toString(QUuid::WithoutBraces).toUpper();
}

QString hostDefaultSetPath()
{
    return QDir::cleanPath(
        radureriredad::HostPaths::resolve(QDir::homePath() + QStringLiteral("/Library/Developer/CoreSimulator/Devices")));
}

quint64 wholePixels(double value)
{
    // Drops the fraction: 1170.9 gives 1170. NaN, infinity and negative values give 0, since
    // converting them unchecked to an unsigned type can be undefined behaviour.
    return std::isfinite(value) && value > 0 ? quint64(value) : 0;
}

} // namespace

std::shared_ptr<Simulator> Simulator::fromSimDevice(std::shared_ptr<coresim::SimDevice> device,
                                                    radureriredad::LoggerPointer logger,
                                                    SimulatorHIDEventLogging hidEventLogging,
                                                    SimulatorAccessibilityTiming accessibilityTiming)
{
    const QString udid = udidText(device->UDID());
    // The factory supplies a new Simulator for this UDID. When the registry answers with an
    // existing one instead, the logger and the other arguments passed here have no effect on it.
    return SimulatorRegistry::simulator(udid, [&] {
        return std::make_shared<Simulator>(device, logger, hidEventLogging, accessibilityTiming);
    });
}

// The parameter is moved from first, so the later initialisers read m_device and depend on its
// being declared ahead of them. A null logger is replaced by the global default.
Simulator::Simulator(std::shared_ptr<coresim::SimDevice> device, radureriredad::LoggerPointer logger,
                     SimulatorHIDEventLogging hidEventLogging, SimulatorAccessibilityTiming accessibilityTiming)
    : m_device(std::move(device))
    , m_configuration(SimulatorConfiguration::from(*m_device))
    , m_logger((logger ? logger : radureriredad::ControlCoreGlobalConfiguration::defaultLogger())
                   ->withName(udidText(m_device->UDID())))
    , m_hidEventLogging(hidEventLogging)
    , m_accessibilityTiming(accessibilityTiming)
{
    const std::optional<QString> data = m_device->dataPath();
    // Without a data path this is the bare component name, which is a relative path.
    m_auxillaryDirectory = data ? QDir(*data).filePath(auxillaryComponent) : auxillaryComponent;
}

QString Simulator::udid() const
{
    return udidText(m_device->UDID());
}

QString Simulator::name() const
{
    return m_device->name();
}

std::vector<radureriredad::BinaryArchitecture> Simulator::architectures() const
{
    const radureriredad::ArchitectureSet supported = radureriredad::hostMachineSupportedArchitectures();
    return {supported.begin(), supported.end()};
}

radureriredad::TargetState Simulator::state() const
{
    return radureriredad::targetStateOrUnknown(m_device->state());
}

radureriredad::ProductFamily Simulator::productFamily() const
{
    const std::shared_ptr<coresim::SimDeviceType> type = m_device->deviceType();
    const radureriredad::ProductFamily family = productFamilyFromNumber(type ? type->productFamilyID() : std::nullopt);
    // A simulator does not report the mac family; it becomes unknown.
    return family == radureriredad::ProductFamily::mac ? radureriredad::ProductFamily::unknown : family;
}

std::optional<radureriredad::TargetScreenInfo> Simulator::screenInfo() const
{
    const std::shared_ptr<coresim::SimDeviceType> type = m_device->deviceType();
    // No device type means no screen information, which leaves main screen captures without a
    // scale.
    if (!type)
        return std::nullopt;
    const QSizeF size = type->mainScreenSize();
    return radureriredad::TargetScreenInfo{wholePixels(size.width()), wholePixels(size.height()),
                                           float(type->mainScreenScale())};
}

std::optional<QString> Simulator::customDeviceSetPath() const
{
    const std::shared_ptr<coresim::SimDeviceSet> set = m_device->deviceSet();
    const std::optional<QString> path = set ? set->setPath() : std::nullopt;
    // Cleaned paths serve the comparison alone: the default set with a trailing slash still counts
    // as the default, while a custom /tmp/set/ is returned exactly as the device gave it.
    if (!path || QDir::cleanPath(*path) == hostDefaultSetPath())
        return std::nullopt;
    return path;
}

QCoro::Task<QString> Simulator::runtimeRootDirectory()
{
    const std::shared_ptr<coresim::SimRuntime> runtime = m_device->runtime();
    // A missing runtime or root gives an empty string and not an error, so callers must check for
    // it.
    co_return runtime ? runtime->root().value_or(QString()) : QString();
}

QCoro::Task<QString> Simulator::platformRootDirectory()
{
    const QString developer = radureriredad::XcodeConfiguration::developerDirectory();
    if (developer.isEmpty())
        co_return QString();
    co_return QDir(developer).filePath(QStringLiteral("Platforms/iPhoneSimulator.platform"));
}

const radureriredad::TemporaryDirectory& Simulator::temporaryDirectory()
{
    // Concurrent first calls share one directory, as it is made under the mutex. The returned
    // reference points into this object and must not outlive it.
    std::scoped_lock lock(m_temporaryDirectoryMutex);
    if (!m_temporaryDirectory)
        m_temporaryDirectory.emplace(m_logger);
    return *m_temporaryDirectory;
}

duzudevi::SerialQueue* Simulator::workQueue() const
{
    return SimulatorQueues::workQueue();
}

duzudevi::SerialQueue* Simulator::asyncQueue() const
{
    return SimulatorQueues::asyncQueue();
}

std::map<QString, QString> Simulator::replacementMapping() const
{
    return {{QStringLiteral("%%SIM_ROOT%%"), m_device->dataPath().value_or(QString())}};
}

std::shared_ptr<radureriredad::LifecycleCommands> Simulator::lifecycle()
{
    return lifecycleCommands();
}

std::shared_ptr<radureriredad::PowerCommands> Simulator::power()
{
    return powerCommands();
}

std::shared_ptr<SimulatorLifecycleCommands> Simulator::lifecycleCommands()
{
    // A new object per call, so state kept in one is not seen by the next; coreDeviceClient is
    // cached instead.
    return std::make_shared<SimulatorLifecycleCommands>(shared_from_this());
}

std::shared_ptr<SimulatorPowerCommands> Simulator::powerCommands()
{
    return std::make_shared<SimulatorPowerCommands>(shared_from_this());
}

std::shared_ptr<SimulatorCoreDeviceClient> Simulator::coreDeviceClient()
{
    return m_commandCache.resolve<SimulatorCoreDeviceClient>([this] {
        return SimulatorCoreDeviceClient::create(udid(), SimulatorXPCConnector::simulator(*this), &CoreDeviceVersion::installed);
    });
}

QCoro::Task<SimulatorCapabilities> Simulator::capabilities(duzudevi::CancellationToken cancellation)
{
    // Held across the waits below, which may outlast the caller's reference.
    std::shared_ptr<Simulator> self = shared_from_this();
    const MotionCapabilities motion = co_await MotionCapabilities::resolve(self, cancellation);
    const std::shared_ptr<SimulatorDisplayCommands> displays = SimulatorDisplayCommands::of(*self);
    const DisplayRead read = co_await DisplayReading::settledRead(displays, std::chrono::milliseconds(0), std::move(cancellation));
    const DisplayConfigurationTracker::Recorded recorded = displays->configurationTracker().record(read);
    bool multipleDisplays = false;
    if (const auto* configuration = std::get_if<SimulatorDisplayConfiguration>(&recorded.outcome)) {
        // Integrated displays alone count: two of them give true, one integrated and one other
        // give false.
        multipleDisplays = std::count_if(configuration->displays.begin(), configuration->displays.end(),
                                         [](const SimulatorDisplay& display) { return display.isIntegrated; })
                           > 1;
    } else if (std::get<SimulatorCoreDeviceError>(recorded.outcome).kind() != SimulatorCoreDeviceError::Kind::unsupported) {
        // An unsupported reading leaves multipleDisplays false; other errors go to the caller
        // instead of passing as an answer.
        throw std::get<SimulatorCoreDeviceError>(recorded.outcome);
    }
    // A motion capability without a value is reported as absent.
    co_return SimulatorCapabilities{motion.hingeAngle.value_or(false), motion.deviceMotionState.value_or(false), multipleDisplays};
}

QCoro::Task<> Simulator::erase(duzudevi::CancellationToken cancellation)
{
    std::shared_ptr<Simulator> self = shared_from_this();
    std::shared_ptr<SimulatorPowerCommands> power = self->powerCommands();
    // Awaited before erasing; if the shutdown throws, the erase is not started. The token has no
    // effect after this, as the erase call does not take it.
    co_await power->shutdown(cancellation);
    self->m_logger->log(QStringLiteral("Erasing ") + self->description());
    co_await self->m_device->eraseContentsAndSettingsAsync();
    self->m_logger->log(QStringLiteral("Erased ") + self->description());
}

QCoro::Task<radureriredad::TargetDetails> Simulator::details(std::set<radureriredad::TargetDetailKey> keys,
                                                             duzudevi::CancellationToken cancellation)
{
    // Checked before any work, so a cancelled request fails even when no key needs a wait.
    cancellation.throwIfCancelled();
    std::shared_ptr<Simulator> self = shared_from_this();
    // The requested keys start out as unsupported, and displays is the one filled in below.
    radureriredad::TargetDetails details = radureriredad::TargetDetails::unsupported(keys);
    // A booted simulator's displays are read by its display commands; one that is not booted has none.
    if (keys.count(radureriredad::TargetDetailKey::displays)) {
        // A simulator in another state gets a successful reading with an empty list, which differs
        // from unsupported.
        if (self->state() == radureriredad::TargetState::booted)
            details.displays = co_await SimulatorDisplayCommands::of(*self)->displayDescriptions(cancellation);
        else
            details.displays = radureriredad::TargetDetail<std::vector<radureriredad::TargetDisplayDescription>>::read({});
    }
    co_return details;
}

} // namespace riduzudidoduravavi
