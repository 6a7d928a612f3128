/*
 * Decides whether an Xcode here is ready, answering with that install or with the first problem
 * met. A call first tries the cached answer, then loads the login environment and runs the check,
 * which picks one candidate, tests its version and then runs the tools that show its readiness.
 * Only a ready answer is cached, so a problem is looked into again on the next call and its cure
 * shows at once. The cache and its clock share one mutex, which is not held while a coroutine
 * waits.
 */
#include "Core/Xcode/XcodeStatus.h"

#include "Core/Shell/ShellEnvironment.h"
#include "Core/Simulators/SimulatorCatalog.h"
#include "Core/Xcode/HostToolPaths.h"
#include "Core/Xcode/XcodeCommand.h"

#include <mutex>
#include <optional>

namespace vosk::XcodeStatus {

// Named outside an anonymous namespace: a coroutine's frame refers to it.
struct StatusCache {
    std::mutex mutex;
    // The install with the clock's reading from when its check finished.
    std::optional<std::pair<XcodeInstall, std::chrono::nanoseconds>> ready;
    duzudevi::BootClock::Source clock = duzudevi::BootClock::now;
};

static StatusCache& statusCache()
{
    static StatusCache cache;
    return cache;
}

namespace {

// Takes the cache's mutex itself, so a caller must not already hold it: the mutex is not
// recursive.
std::chrono::nanoseconds cacheNow()
{
    StatusCache& cache = statusCache();
    std::scoped_lock lock(cache.mutex);
    return cache.clock();
}

// The ".app" bundle of a developer folder: its last two components dropped.
QString applicationPath(const QString& developerDirectory)
{
    // "/Applications/Xcode.app/Contents/Developer" becomes "/Applications/Xcode.app".
    QString path = developerDirectory;
    for (int drop = 0; drop < 2; ++drop)
        path.truncate(path.lastIndexOf(u'/'));
    return path;
}

QCoro::Task<std::optional<XcodeInstall>> candidate(ShellProcess::Environment environment)
{
    // A DEVELOPER_DIR that does not lead to a readable Xcode is passed over without a problem, and
    // the search goes on.
    if (const auto developer = environment.constFind(QStringLiteral("DEVELOPER_DIR")); developer != environment.constEnd()) {
        if (std::optional<XcodeInstall> install = XcodeInstall::fromDeveloperDirectory(*developer))
            co_return install;
    }
    const HostToolPaths tools = HostToolPaths::current();
    const QStringList printPath{QStringLiteral("-p")};
    const std::optional<QString> selected = co_await XcodeCommand::plainOutput(tools.xcodeSelect, printPath, environment);
    if (selected) {
        // The tool ends its line with a newline, which would defeat the test on the folder's
        // ending. A selected command line tools folder fails that test too and falls through to
        // the installed bundles.
        if (std::optional<XcodeInstall> install = XcodeInstall::fromDeveloperDirectory(selected->trimmed()))
            co_return install;
    }
    const std::vector<XcodeInstall> installs = co_await XcodeInstall::installed();
    if (installs.empty())
        co_return std::nullopt;
    // The list is sorted newest first.
    co_return installs.front();
}

QCoro::Task<Status> readiness(XcodeInstall install)
{
    // The limit holds for each command on its own, so three slow ones can take about three minutes
    // together.
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(checkLimit);
    const QStringList licenseCheck{QStringLiteral("xcodebuild"), QStringLiteral("-license"), QStringLiteral("check")};
    const QStringList firstLaunchCheck{QStringLiteral("xcodebuild"), QStringLiteral("-checkFirstLaunchStatus")};
    const QStringList runtimeListing{QStringLiteral("simctl"), QStringLiteral("list"), QStringLiteral("runtimes"), QStringLiteral("-j")};
    const XcodeCommand::Result license = co_await XcodeCommand::run(licenseCheck, install.developerDirectory, false, limit);
    const XcodeCommand::Result firstLaunch = co_await XcodeCommand::run(firstLaunchCheck, install.developerDirectory, false, limit);
    // A check that could not start or ran out of time also has a non-zero status, and so reads as
    // unfinished setup.
    if (license.status != 0 || firstLaunch.status != 0)
        co_return XcodeProblem::needsSetup(applicationPath(install.developerDirectory));
    // Asks for the whole output, since JSON with its middle cut out would not parse.
    const XcodeCommand::Result runtimes = co_await XcodeCommand::run(runtimeListing, install.developerDirectory, true, limit);
    // A failed listing and one that yields no device models are reported alike.
    if (runtimes.status != 0 || SimulatorCatalog::parse(runtimes.output.toUtf8()).models.empty())
        co_return XcodeProblem::noSimulators(install.developerDirectory);
    co_return install;
}

} // namespace

QCoro::Task<Status> check(ShellProcess::Environment environment)
{
    const std::optional<XcodeInstall> install = co_await candidate(environment);
    if (!install) {
        co_return HostToolPaths::current().canRunXcode ? XcodeProblem::noXcode() : XcodeProblem::unavailableHere();
    }
    // A version without a leading number counts as 0 and so lands here as well.
    if (install->majorVersion() < minimumMajorVersion)
        co_return XcodeProblem::tooOld(install->version);
    co_return co_await readiness(*install);
}

QCoro::Task<Status> current()
{
    StatusCache& cache = statusCache();
    {
        // The inner block releases the lock before the waits below. An answer exactly 60 seconds
        // old is already stale.
        std::scoped_lock lock(cache.mutex);
        if (cache.ready && cache.clock() - cache.ready->second < cacheLife)
            co_return cache.ready->first;
    }
    // Nothing to look for where Xcode cannot run: the answer needs no login shell.
    if (!HostToolPaths::current().canRunXcode)
        co_return XcodeProblem::unavailableHere();
    const ShellEnvironment::Loaded loaded = co_await ShellEnvironment::current();
    const Status status = co_await check(loaded.environment);
    // Read after the check, so the minute counts from its end, and before the lock below, which
    // this call takes for itself.
    const std::chrono::nanoseconds now = cacheNow();
    std::scoped_lock lock(cache.mutex);
    if (const XcodeInstall* ready = std::get_if<XcodeInstall>(&status))
        cache.ready = std::pair(*ready, now);
    else
        cache.ready.reset();
    co_return status;
}

void clearCache()
{
    StatusCache& cache = statusCache();
    std::scoped_lock lock(cache.mutex);
    cache.ready.reset();
}

void setClock(duzudevi::BootClock::Source clock)
{
    StatusCache& cache = statusCache();
    std::scoped_lock lock(cache.mutex);
    cache.clock = std::move(clock);
}

} // namespace vosk::XcodeStatus
