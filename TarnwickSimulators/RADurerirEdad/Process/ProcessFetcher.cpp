#include "RADurerirEdad/Process/ProcessFetcher.h"

#include "RADurerirEdad/Async/PollUntilTrue.h"
#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <thread>

namespace radureriredad {

ProcessFetcherError ProcessFetcherError::processInfoUnavailable(qint32 processIdentifier)
{
    return ProcessFetcherError(QStringLiteral("Failed fetching process info for (pid %1)").arg(processIdentifier),
                               QStringLiteral("process_info_unavailable"));
}

ProcessFetcherError ProcessFetcherError::stackshotFailed(qint32 processIdentifier, const QString& underlying)
{
    return ProcessFetcherError(QStringLiteral("Failed to obtain a stack sample of process %1: ").arg(processIdentifier)
                                   + underlying,
                               QStringLiteral("stackshot_failed"));
}

namespace {

QString procPath(qint32 processIdentifier, const char* entry)
{
    return QStringLiteral("/proc/%1/").arg(processIdentifier) + QLatin1String(entry);
}

std::optional<QByteArray> readProcFile(qint32 processIdentifier, const char* entry)
{
    QFile file(procPath(processIdentifier, entry));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    return file.readAll();
}

QStringList nulSeparated(const QByteArray& bytes)
{
    QStringList strings;
    for (const QByteArray& piece : bytes.split('\0'))
        strings.append(QString::fromUtf8(piece));
    if (!strings.isEmpty() && strings.last().isEmpty())
        strings.removeLast();
    return strings;
}

std::optional<QString> executablePath(qint32 processIdentifier)
{
    const QString target = QFile::symLinkTarget(procPath(processIdentifier, "exe"));
    if (target.isEmpty())
        return std::nullopt;
    return target;
}

// The state letter of /proc/<pid>/stat: after the name's closing parenthesis,
// which the name itself may contain. Nothing once the process is gone.
std::optional<char> stateOf(qint32 processIdentifier)
{
    const std::optional<QByteArray> stat = readProcFile(processIdentifier, "stat");
    if (!stat)
        return std::nullopt;
    const qsizetype close = stat->lastIndexOf(')');
    if (close < 0 || close + 2 >= stat->size())
        return std::nullopt;
    return stat->at(close + 2);
}

char stateLetter(qint32 processIdentifier)
{
    const std::optional<char> state = stateOf(processIdentifier);
    if (!state)
        throw ProcessFetcherError::processInfoUnavailable(processIdentifier);
    return *state;
}

bool isAliveAndNoZombie(qint32 processIdentifier)
{
    const std::optional<char> state = stateOf(processIdentifier);
    return state && *state != 'Z' && *state != 'X';
}

// Right after a spawn the child's entry already names its new program while
// the kernel has not yet set its arguments, so "cmdline" reads empty for a
// moment; a zombie's reads empty for good. A live process with an empty
// command line is still starting: it is read again for a short while, and
// counts as running with no arguments should they not appear by then.
// Nothing for a process that is gone or a zombie.
std::optional<QByteArray> commandLineOf(qint32 processIdentifier)
{
    constexpr int startingRereads = 100;
    for (int reread = 0;; ++reread) {
        std::optional<QByteArray> commandLine = readProcFile(processIdentifier, "cmdline");
        if (!commandLine || !commandLine->isEmpty())
            return commandLine;
        if (!isAliveAndNoZombie(processIdentifier))
            return std::nullopt;
        if (reread == startingRereads)
            return commandLine;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

QCoro::Task<> pollState(std::function<bool()> condition, duzudevi::CancellationToken cancellation)
{
    static duzudevi::SerialQueue queue(QStringLiteral("radureriredad.process-state"));
    co_await pollUntilTrue(&queue, 0.1, std::nullopt, std::move(condition), std::move(cancellation));
}

std::function<bool()> attachedAndRunning(qint32 processIdentifier)
{
    return [processIdentifier] {
        const ProcessFetcher fetcher;
        return fetcher.isDebuggerAttached(processIdentifier) && fetcher.isProcessRunning(processIdentifier);
    };
}

std::function<bool()> stopped(qint32 processIdentifier)
{
    return [processIdentifier] { return ProcessFetcher().isProcessStopped(processIdentifier); };
}

} // namespace

std::optional<RunningProcessInfo> ProcessFetcher::processInfo(qint32 processIdentifier) const
{
    const std::optional<QString> launchPath = executablePath(processIdentifier);
    if (!launchPath)
        return std::nullopt;
    const std::optional<QByteArray> commandLine = commandLineOf(processIdentifier);
    if (!commandLine)
        return std::nullopt;
    RunningProcessInfo info;
    info.processIdentifier = processIdentifier;
    info.launchPath = *launchPath;
    info.arguments = nulSeparated(*commandLine);
    if (const std::optional<QByteArray> environment = readProcFile(processIdentifier, "environ"))
        info.environment = environmentFromEntries(nulSeparated(*environment));
    return info;
}

QList<RunningProcessInfo> ProcessFetcher::processes(const QString& processName) const
{
    QList<RunningProcessInfo> found;
    if (processName.size() < 2)
        return found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint32 processIdentifier = entry.toInt(&isNumber);
        if (!isNumber)
            continue;
        const std::optional<QString> launchPath = executablePath(processIdentifier);
        if (!launchPath || Subprocess{*launchPath, {}, {}, {}}.displayName() != processName)
            continue;
        if (std::optional<RunningProcessInfo> info = processInfo(processIdentifier))
            found.append(std::move(*info));
    }
    return found;
}

bool ProcessFetcher::isProcessRunning(qint32 processIdentifier) const
{
    const char state = stateLetter(processIdentifier);
    return state != 'T' && state != 't' && state != 'Z' && state != 'X';
}

bool ProcessFetcher::isProcessStopped(qint32 processIdentifier) const
{
    const char state = stateLetter(processIdentifier);
    return state == 'T' || state == 't';
}

bool ProcessFetcher::isDebuggerAttached(qint32 processIdentifier) const
{
    const std::optional<QByteArray> status = readProcFile(processIdentifier, "status");
    if (!status)
        throw ProcessFetcherError::processInfoUnavailable(processIdentifier);
    for (const QByteArray& line : status->split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toInt() != 0;
    }
    throw ProcessFetcherError::processInfoUnavailable(processIdentifier);
}

QCoro::Task<> ProcessFetcher::waitForDebuggerToAttachAndContinue(qint32 processIdentifier,
                                                                  duzudevi::CancellationToken cancellation)
{
    std::function<bool()> condition = attachedAndRunning(processIdentifier);
    co_await pollState(std::move(condition), std::move(cancellation));
}

QCoro::Task<> ProcessFetcher::waitForStopSignal(qint32 processIdentifier, duzudevi::CancellationToken cancellation)
{
    std::function<bool()> condition = stopped(processIdentifier);
    co_await pollState(std::move(condition), std::move(cancellation));
}

QCoro::Task<QString> ProcessFetcher::sampleStackshot(qint32 processIdentifier, duzudevi::CancellationToken cancellation)
{
    const Subprocess sampler{HostPaths::resolve(QStringLiteral("/usr/bin/sample")),
                             {QString::number(processIdentifier), QStringLiteral("1")},
                             SubprocessEnvironment::dodDefault(),
                             {}};
    static const HostSubprocessLauncher host;
    try {
        const CompletedSubprocess sampled = co_await runForText(sampler, &host, SubprocessInput::closed(), ExitPolicy::any(),
                                                                std::nullopt, nullptr, std::move(cancellation));
        co_return sampled.outputText();
    } catch (const duzudevi::UserFacingError& error) {
        throw ProcessFetcherError::stackshotFailed(processIdentifier, error.message());
    }
}

} // namespace radureriredad
