/*
 * Installs a built app on its simulator, launches it through `simctl launch` and tells how the
 * launch went. installAndLaunch enters the run in RunEntries, spawns the process and starts two
 * observers of it: startupCheck, whose outcome is returned, and watchLaunch, which goes on in the
 * background. The startup delay divides the work between them, so that an early end is reported by
 * the check and a later crash by the watch. Both look at the entry's isStopping mark, so that an
 * app ended on purpose is not reported as crashed.
 */
#include "Core/LocalRuns/IOSLaunch.h"

#include "Core/LocalRuns/IOSCrashReports.h"
#include "Core/LocalRuns/IOSRunFixPrompt.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/LocalSimulators/DeviceSetFolder.h"
#include "Core/LocalSimulators/LocalSimulators.h"
#include "Core/Shell/ShellEnvironment.h"
#include "Core/Shell/ShellSessionRegistry.h"
#include "Core/Shell/SpawnError.h"
#include "Core/Xcode/HostToolPaths.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/CancellableWait.h"
#include "Foundation/TaskLauncher.h"

#include <QCoreApplication>
#include <QCoroFuture>

namespace vosk::LocalIOSRuns {

namespace {

RunClock& launchClock()
{
    static RunClock clock = RunClock::boot();
    return clock;
}

// The crash report waits run on the launch's clock.
CrashReportClock crashReportClock()
{
    return {launchClock().now, launchClock().sleep};
}

RunFailure launchFailure(const RunEntry& entry, const QString& reason, const QString& output)
{
    RunFailure failure;
    failure.repositoryName = entry.repositoryName;
    failure.what = QStringLiteral("The simulator");
    failure.reason = reason;
    failure.output = output;
    return withRunFixPrompt(failure);
}

// The report goes above the console output, parted from it by an empty line.
QString withReport(const std::optional<QString>& report, const QString& output)
{
    return report ? *report + QStringLiteral("\n\n") + output : output;
}

RunFailure endedFailure(const RunEntry& entry, const std::optional<QString>& report, bool afterStarting)
{
    RunFailure failure;
    failure.repositoryName = entry.repositoryName;
    failure.what = entry.repositoryName;
    failure.endedAfterStarting = afterStarting;
    failure.output = withReport(report, entry.sink->text());
    if (afterStarting)
        failure.reason = QStringLiteral("crashed");
    else
        failure.reason = report ? QStringLiteral("crashed as it opened") : QStringLiteral("closed as soon as it opened");
    failure.customTitle = entry.repositoryName + (report ? QStringLiteral(" crashed") : QStringLiteral(" closed"));
    return withRunFixPrompt(failure);
}

// Waits for the app's end; one that ran past the startup check and left
// a crash report shows on the chat's Run bar.
QCoro::Task<> watchLaunch(std::weak_ptr<RunEntry> watched)
{
    std::shared_ptr<RunEntry> entry = watched.lock();
    if (!entry || !entry->process)
        co_return;
    const QFuture<ShellProcessEnding> ended = entry->process->ending();
    // The watch lets go of the entry while the app runs, so that it does not keep a forgotten run
    // alive, and locks it again after the end.
    entry.reset();
    co_await ended;
    entry = watched.lock();
    if (!entry || entry->isStopping || !RunEntries::shared().isCurrent(entry))
        co_return;
    // An app that ended after 2 seconds is left to startupCheck; one that ended after 10 seconds
    // is handled here. Without this test an early end could be reported twice.
    if (launchClock().now() - entry->launchedOnBootClock <= startupCheckDelay)
        co_return;
    const std::optional<QString> report = co_await waitForCrashReport(entry->app.executable, entry->launchedAt, crashReportClock());
    // The wait can take seconds, in which a new launch may have taken over the key. Removing by
    // key without this test would drop the newer entry.
    if (RunEntries::shared().isCurrent(entry))
        RunEntries::shared().remove(entry->key);
    // An app that ended without a report is forgotten without a message. The mark is tested again
    // because a Stop may have come during the wait.
    if (report && !entry->isStopping)
        LocalRuns::shared().showFailure(endedFailure(*entry, report, true), entry->key, entry->chatID);
}

QCoro::Task<Outcome> startupCheck(std::shared_ptr<RunEntry> entry, duzudevi::CancellationToken cancellation)
{
    try {
        const RunClock::Sleep sleep = launchClock().sleep;
        const std::function<QCoro::Task<>()> wait = [sleep] { return sleep(startupCheckDelay); };
        co_await duzudevi::untilCancelled(wait, cancellation);
    } catch (const duzudevi::CancelledError&) {
        // A Stop runs the check at once.
    }
    if (entry->process->hasEnded() && !entry->isStopping) {
        // Removed before the wait for the report, so that the ended app is not listed as running
        // meanwhile.
        RunEntries::shared().remove(entry->key);
        const std::optional<QString> report = co_await waitForCrashReport(entry->app.executable, entry->launchedAt, crashReportClock());
        co_return Outcome{Outcome::Failed{endedFailure(*entry, report, false)}};
    }
    if (cancellation.isCancelled())
        co_return Outcome{Outcome::Stopped{}};
    LocalSimulators::shared().noteUse(entry->device, entry->install);
    co_return Outcome{upRecord(*entry, false)};
}

} // namespace

void setLaunchClock(RunClock clock)
{
    launchClock() = std::move(clock);
}

Outcome::Up upRecord(const RunEntry& entry, bool wasRunning)
{
    return {entry.repositoryName, entry.pick.name, entry.device, entry.app.bundleID, wasRunning, entry.sink->truncated()};
}

QCoro::Task<Outcome> installAndLaunch(std::shared_ptr<RunEntry> entry, duzudevi::CancellationToken cancellation)
{
    const QString developer = entry->install.developerDirectory;
    const QStringList install{QStringLiteral("install"), entry->device, entry->app.path};
    const XcodeCommand::Result installed = co_await LocalSimulators::simctl(install, developer, installLimit, false);
    if (installed.status != 0)
        co_return Outcome{Outcome::Failed{launchFailure(*entry, QStringLiteral("could not install it"), installed.output)}};
    // The install is not given the token, so a Stop during it takes effect only here, before
    // anything is launched.
    if (cancellation.isCancelled())
        co_return Outcome{Outcome::Stopped{}};
    entry->builtAt = QDateTime::currentDateTime();
    // Ends the app an older run of this key launched, and makes this entry the current one, which
    // watchLaunch later checks for.
    RunEntries::shared().replace(entry);
    const ShellEnvironment::Loaded loaded = co_await ShellEnvironment::current();
    ShellProcess::Environment environment = loaded.environment;
    // Makes xcrun use the tools of the entry's Xcode, whatever the loaded environment names.
    environment.insert(QStringLiteral("DEVELOPER_DIR"), developer);
    // `--console-pty` ties the app's console to this process, which then lives until the app ends;
    // its output and its end are therefore the app's.
    const QStringList launch{QStringLiteral("xcrun"),
                             QStringLiteral("simctl"),
                             QStringLiteral("--set"),
                             DeviceSetFolder::path(),
                             QStringLiteral("launch"),
                             QStringLiteral("--console-pty"),
                             QStringLiteral("--terminate-running-process"),
                             entry->device,
                             entry->app.bundleID};
    // The callback holds the sink alone, so that it does not keep alive the entry, which itself
    // owns the process.
    const std::shared_ptr<ShellOutputSink> sink = entry->sink;
    try {
        entry->process = ShellProcess::spawn(HostToolPaths::current().xcrun, launch, environment,
                                             [sink](QByteArrayView chunk) { sink->append(chunk); });
    } catch (const SpawnError& error) {
        // Takes back the entry made above, since no app runs under it.
        RunEntries::shared().remove(entry->key);
        co_return Outcome{Outcome::Failed{launchFailure(*entry, QStringLiteral("could not open it: ") + error.message(), QString())}};
    }
    ShellSessions::Registry::shared().track(entry->process);
    // Both times are set before the watch starts, because it reads them once the process has
    // ended.
    entry->launchedAt = QDateTime::currentDateTime();
    entry->launchedOnBootClock = launchClock().now();
    const std::weak_ptr<RunEntry> watched = entry;
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("watchLaunch"), [watched] { return watchLaunch(watched); });
    co_return co_await startupCheck(entry, cancellation);
}

} // namespace vosk::LocalIOSRuns
