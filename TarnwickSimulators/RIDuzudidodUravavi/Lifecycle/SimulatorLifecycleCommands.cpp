#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleCommands.h"

#include "RIDuzudidodUravavi/Errors/SimulatorStateError.h"
#include "RIDuzudidodUravavi/Lifecycle/BootStatusDescription.h"
#include "RIDuzudidodUravavi/Lifecycle/CoreSimulatorNotifier.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorLifecycleError.h"
#include "RIDuzudidodUravavi/Lifecycle/SimulatorWorkspace.h"
#include "RIDuzudidodUravavi/Lifecycle/TargetStateWaits.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Text/CollectionInformation.h"
#include "RADurerirEdad/Text/NumberText.h"
#include "RADurerirEdad/Xcode/XcodeConfiguration.h"

#include "Foundation/BootClock.h"
#include "Foundation/CancellableSleep.h"

namespace riduzudidoduravavi {

using radureriredad::TargetState;

namespace {

constexpr double unchangedStatusReportAfter = 1.5;
constexpr std::chrono::milliseconds bootStatusPause(500);
constexpr int openURLAttempts = 3;

// The Simulator application and the developer tools' Devices application.
const QStringList simulatorApplicationIdentifiers = {QStringLiteral("com.apple.iphonesimulator"),
                                                     QStringLiteral("com.apple.dt.Devices")};

double secondsSince(std::chrono::nanoseconds start)
{
    return std::chrono::duration<double>(duzudevi::BootClock::now() - start).count();
}

// Logs a boot status that changed, or one that stayed for a while.
class BootStatusLog {
public:
    explicit BootStatusLog(std::shared_ptr<Simulator> simulator)
        : m_simulator(std::move(simulator))
        , m_lastChange(duzudevi::BootClock::now())
    {
    }

    void note(const std::shared_ptr<coresim::SimDeviceBootInfo>& status)
    {
        if (m_last && m_last->isEqual(*status)) {
            const double unchanged = secondsSince(m_lastChange);
            if (unchanged >= unchangedStatusReportAfter) {
                m_simulator->logger()->log(QStringLiteral("Boot Status has not changed from '%1' for %2 seconds")
                                               .arg(bootStatusDescription(*status), radureriredad::doubleText(unchanged)));
            }
            return;
        }
        m_simulator->logger()->debug()->log(QStringLiteral("Boot Status Changed: ") + bootStatusDescription(*status));
        m_lastChange = duzudevi::BootClock::now();
        m_last = status;
    }

private:
    std::shared_ptr<Simulator> m_simulator;
    std::chrono::nanoseconds m_lastChange;
    std::shared_ptr<coresim::SimDeviceBootInfo> m_last;
};

std::shared_ptr<RunningApplication> onlySimulatorApplication()
{
    std::vector<std::shared_ptr<RunningApplication>> running;
    for (const auto& application : SimulatorWorkspace::shared()->runningApplications()) {
        if (simulatorApplicationIdentifiers.contains(application->bundleIdentifier()))
            running.push_back(application);
    }
    if (running.size() > 1) {
        QStringList descriptions;
        for (const auto& application : running)
            descriptions.append(application->description());
        throw SimulatorLifecycleError::focusAmbiguous(radureriredad::CollectionInformation::oneLineDescription(descriptions));
    }
    return running.empty() ? nullptr : running.front();
}

} // namespace

SimulatorLifecycleCommands::SimulatorLifecycleCommands(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

coresim::SimDeviceBootOptions SimulatorLifecycleCommands::bootOptions(const SimulatorBootConfiguration& configuration)
{
    return {!configuration.options.contains(SimulatorBootOptions::tieToProcessLifecycle()), configuration.environment};
}

QCoro::Task<> SimulatorLifecycleCommands::boot(SimulatorBootConfiguration configuration,
                                               duzudevi::CancellationToken cancellation)
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    if (simulator->state() == TargetState::booted)
        co_return;
    if (simulator->state() != TargetState::shutdown)
        throw SimulatorStateError::notShutdown(QStringLiteral("boot"), radureriredad::rawValue(simulator->stateString()));
    co_await simulator->device()->bootAsync(bootOptions(configuration));
    if (configuration.options.contains(SimulatorBootOptions::verifyUsable()))
        co_await verifySimulatorIsBooted(simulator, std::nullopt, cancellation);
}

QCoro::Task<> SimulatorLifecycleCommands::resolveState(TargetState state, duzudevi::CancellationToken cancellation)
{
    return targetResolveState(m_simulator, state, std::nullopt, std::move(cancellation));
}

QCoro::Task<> SimulatorLifecycleCommands::resolveLeavesState(TargetState state, duzudevi::CancellationToken cancellation)
{
    return CoreSimulatorNotifier::resolveLeavesState(state, m_simulator->device(), std::move(cancellation));
}

QCoro::Task<> SimulatorLifecycleCommands::resolveUsable(std::optional<radureriredad::PollDeadline> deadline,
                                                        duzudevi::CancellationToken cancellation)
{
    return verifySimulatorIsBooted(m_simulator, std::move(deadline), std::move(cancellation));
}

QCoro::Task<> SimulatorLifecycleCommands::focus()
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    if (const std::optional<QString> customSet = simulator->customDeviceSetPath())
        throw SimulatorLifecycleError::focusUnsupportedForCustomDeviceSet(*customSet);
    std::shared_ptr<RunningApplication> running = onlySimulatorApplication();
    if (!running) {
        SimulatorWorkspace::shared()->openApplication(radureriredad::XcodeConfiguration::simulatorApp().path);
        co_return;
    }
    if (!running->activate())
        throw SimulatorLifecycleError::focusFailed(running->description());
}

QCoro::Task<> SimulatorLifecycleCommands::open(QUrl url)
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    std::exception_ptr lastError;
    for (int attempt = 0; attempt < openURLAttempts; ++attempt) {
        lastError = nullptr;
        if (simulator->device()->openURL(url, &lastError))
            co_return;
    }
    throw SimulatorLifecycleError::openURLFailed(url, simulator->description(), lastError);
}

QCoro::Task<> verifySimulatorIsBooted(std::shared_ptr<Simulator> simulator,
                                      std::optional<radureriredad::PollDeadline> deadline,
                                      duzudevi::CancellationToken cancellation)
{
    std::function<void()> checkDeadline;
    if (deadline)
        checkDeadline = deadline->start();
    co_await targetResolveState(simulator, TargetState::booted, deadline, cancellation);
    BootStatusLog log(simulator);
    while (true) {
        cancellation.throwIfCancelled();
        if (std::shared_ptr<coresim::SimDeviceBootInfo> status = simulator->device()->bootStatus()) {
            log.note(status);
            if (status->isTerminalStatus())
                co_return;
        }
        if (checkDeadline)
            checkDeadline();
        co_await duzudevi::sleepFor(bootStatusPause, cancellation);
    }
}

} // namespace riduzudidoduravavi
