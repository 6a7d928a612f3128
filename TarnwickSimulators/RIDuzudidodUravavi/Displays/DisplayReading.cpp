#include "RIDuzudidodUravavi/Displays/DisplayReading.h"

#include "RIDuzudidodUravavi/Displays/DisplayConfigurationFollower.h"
#include "RIDuzudidodUravavi/Displays/DisplayConfigurationTracker.h"

#include "RADurerirEdad/Async/UnstructuredTask.h"

#include "Foundation/CancellableSleep.h"

#include <optional>

namespace riduzudidoduravavi::DisplayReading {

namespace {

using Clock = std::chrono::steady_clock;

const QString pushesUnavailableText = QStringLiteral("Polling the display configuration, as display pushes are unavailable: ");

void log(const DisplayCommands& commands, const QString& line)
{
    if (const radureriredad::LoggerPointer logger = commands.logger())
        logger->log(line);
}

// A read that fails while following is skipped; the next pass tries again.
QCoro::Task<> recordOneRead(std::shared_ptr<DisplayCommands> commands, duzudevi::CancellationToken stop)
{
    std::optional<DisplayRead> read;
    try {
        read = co_await readReport(commands, stop);
    } catch (const duzudevi::CancelledError&) {
        throw;
    } catch (const std::exception&) {
    }
    if (read)
        commands->configurationTracker().record(*read);
}

// Records every pushed report until the pushes end; the text to log when
// they ended or failed without being stopped.
QCoro::Task<std::optional<QString>> followPushes(std::shared_ptr<DisplayCommands> commands,
                                                 radureriredad::AsyncChannel<SimulatorDisplayReport> pushes,
                                                 duzudevi::CancellationToken stop)
{
    DisplayConfigurationTracker& tracker = commands->configurationTracker();
    for (;;) {
        std::optional<SimulatorDisplayReport> report;
        try {
            report = co_await pushes.next(stop);
        } catch (const duzudevi::CancelledError&) {
            throw;
        } catch (const std::exception& error) {
            co_return pushesUnavailableText + duzudevi::UserFacingError::descriptionOf(error);
        }
        if (!report)
            co_return QStringLiteral("Display pushes ended, polling the display configuration");
        tracker.record(DisplayRead{tracker.nextSequence(), *report});
    }
}

QCoro::Task<> pollForever(std::shared_ptr<DisplayCommands> commands, std::chrono::milliseconds polling,
                          duzudevi::CancellationToken stop)
{
    const std::shared_ptr<DisplayConfigurationFollower> follower = commands->configurationTracker().follower();
    while (!stop.isCancelled()) {
        co_await recordOneRead(commands, stop);
        co_await duzudevi::sleepFor(follower->pollingInterval(polling), stop);
    }
}

QCoro::Task<> followDisplayConfiguration(std::shared_ptr<DisplayCommands> commands, std::chrono::milliseconds polling,
                                         duzudevi::CancellationToken stop)
{
    std::optional<radureriredad::AsyncChannel<SimulatorDisplayReport>> pushes;
    std::optional<QString> pushesEnded;
    try {
        pushes = commands->reportPushes();
    } catch (const std::exception& error) {
        pushesEnded = pushesUnavailableText + duzudevi::UserFacingError::descriptionOf(error);
    }
    co_await recordOneRead(commands, stop);
    if (pushes)
        pushesEnded = co_await followPushes(commands, *pushes, stop);
    if (stop.isCancelled())
        co_return;
    log(*commands, *pushesEnded);
    co_await pollForever(commands, polling, stop);
}

} // namespace

QCoro::Task<DisplayRead> readReport(std::shared_ptr<DisplayCommands> commands, duzudevi::CancellationToken cancellation)
{
    const quint64 sequence = commands->configurationTracker().nextSequence();
    SimulatorDisplayReport report = co_await commands->report(cancellation);
    co_return DisplayRead{sequence, std::move(report)};
}

QCoro::Task<SimulatorDisplayResolution> resolveOnce(std::shared_ptr<DisplayCommands> commands, duzudevi::CancellationToken cancellation)
{
    const DisplayRead read = co_await readReport(commands, std::move(cancellation));
    co_return commands->configurationTracker().record(read).resolution;
}

QCoro::Task<DisplayRead> settledRead(std::shared_ptr<DisplayCommands> commands, std::chrono::milliseconds within,
                                     duzudevi::CancellationToken cancellation)
{
    const Clock::time_point deadline = Clock::now() + within;
    DisplayRead read = co_await readReport(commands, cancellation);
    while (read.report.isTransitioning() && Clock::now() < deadline) {
        co_await duzudevi::sleepFor(commands->transitionSettling().interval, cancellation);
        read = co_await readReport(commands, cancellation);
    }
    co_return read;
}

QCoro::Task<SimulatorDisplayConfiguration> settledConfiguration(std::shared_ptr<DisplayCommands> commands,
                                                                std::chrono::milliseconds within,
                                                                duzudevi::CancellationToken cancellation)
{
    const DisplayRead read = co_await settledRead(commands, within, cancellation);
    co_return commands->configurationTracker().configuration(read);
}

radureriredad::AsyncChannel<SimulatorDisplayConfiguration> followConfigurations(std::shared_ptr<DisplayCommands> commands,
                                                                                std::chrono::milliseconds polling)
{
    const std::shared_ptr<DisplayConfigurationFollower> follower = commands->configurationTracker().follower();
    return follower->subscribe(polling, [commands, polling](duzudevi::CancellationToken stop) {
        radureriredad::startUnstructuredTask(QStringLiteral("Following the display configuration"),
                                             [commands, polling, stop] { return followDisplayConfiguration(commands, polling, stop); });
    });
}

} // namespace riduzudidoduravavi::DisplayReading
