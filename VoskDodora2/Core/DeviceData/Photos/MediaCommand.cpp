/*
 * Runs ffmpeg or ffprobe inside bubblewrap and collects its ending and output. Both run functions
 * share the same path: startMediaCommand builds the bwrap command line, spawns it and arms the
 * time limit, and finishedMediaCommand turns the ending into a result or an error. They differ in
 * how they wait, by co_await or by blocking, and only the coroutine can be cancelled. The end and
 * the time limit race for one OnceFlag, which decides whether the run counts as timed out.
 */
#include "Core/DeviceData/Photos/MediaCommand.h"

#include "Core/DeviceData/Photos/MediaCommandError.h"
#include "Core/Shell/CommandLine.h"
#include "Core/Shell/CommandSandbox.h"
#include "Core/Shell/OnceFlag.h"
#include "Core/Shell/SandboxSyscallFilter.h"
#include "Core/Shell/ShellOutputSink.h"
#include "Core/Shell/ShellProcess.h"
#include "Core/Shell/ShellReactor.h"
#include "Core/Shell/SpawnError.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <variant>

namespace vosk {

namespace {

// The numbers bwrap reads its filter from and writes its status to.
constexpr int filterChildNumber = 3;
constexpr int statusChildNumber = 4;

// What the programs need of the host to load: the system's programs and
// libraries and the linker's configuration, all read-only.
const QStringList systemFolders = {QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin"),
                                   QStringLiteral("/lib"), QStringLiteral("/lib32"), QStringLiteral("/lib64")};
const QStringList linkerFiles = {QStringLiteral("/etc/alternatives"), QStringLiteral("/etc/ld.so.cache"),
                                 QStringLiteral("/etc/ld.so.conf"), QStringLiteral("/etc/ld.so.conf.d")};

QString systemProgram(const QString& name)
{
    // Fixed system folders: a PATH entry must not choose the program.
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

void appendSystemFolder(QStringList& arguments, const QString& folder)
{
    // Where /bin is a link into /usr, the link itself is made again in the sandbox, and its target
    // is reached through the bound /usr. A real directory is bound read-only, and a folder the
    // host lacks, such as /lib32 on many systems, is left out, because --ro-bind fails on a
    // missing source.
    const QFileInfo info(folder);
    if (info.isSymLink())
        arguments << QStringLiteral("--symlink") << info.symLinkTarget() << folder;
    else if (info.isDir())
        arguments << QStringLiteral("--ro-bind") << folder << folder;
}

QStringList sandboxArguments(const MediaCommand& command)
{
    QStringList arguments{QStringLiteral("bwrap")};
    // --disable-userns needs --unshare-user beside it; together they keep the program from making
    // further user namespaces. --new-session cuts it off from the controlling terminal.
    arguments << QStringLiteral("--unshare-user") << QStringLiteral("--disable-userns") << QStringLiteral("--cap-drop")
              << QStringLiteral("ALL") << QStringLiteral("--unshare-pid") << QStringLiteral("--unshare-ipc")
              << QStringLiteral("--unshare-uts") << QStringLiteral("--unshare-cgroup-try")
              << QStringLiteral("--unshare-net") << QStringLiteral("--die-with-parent")
              << QStringLiteral("--new-session");
    arguments << QStringLiteral("--seccomp") << QString::number(filterChildNumber);
    arguments << QStringLiteral("--json-status-fd") << QString::number(statusChildNumber);
    for (const QString& folder : systemFolders)
        appendSystemFolder(arguments, folder);
    // The -try form skips a file that this distribution does not have.
    for (const QString& file : linkerFiles)
        arguments << QStringLiteral("--ro-bind-try") << file << file;
    arguments << QStringLiteral("--dev") << QStringLiteral("/dev") << QStringLiteral("--proc") << QStringLiteral("/proc")
              << QStringLiteral("--tmpfs") << QStringLiteral("/tmp");
    // bwrap carries out its mounts in the order given, so the files come after the system folders
    // and the fresh /tmp, which could otherwise cover them.
    for (const MediaFileBind& read : command.reads)
        arguments << QStringLiteral("--ro-bind") << read.hostPath << read.sandboxPath;
    for (const MediaFileBind& write : command.writes)
        arguments << QStringLiteral("--bind") << write.hostPath << write.sandboxPath;
    // Everything after -- belongs to the program, so its own options are not read as bwrap's.
    arguments << QStringLiteral("--chdir") << QStringLiteral("/tmp") << QStringLiteral("--");
    arguments << command.arguments;
    return arguments;
}

// The command wrapped for bubblewrap, or why it cannot be confined.
std::variant<ShellSessions::CommandLine, QString> confinedCommandLine(const MediaCommand& command)
{
    const QString bwrap = ShellSessions::SandboxRequest::bubblewrapProgram();
    if (bwrap.isEmpty())
        return QStringLiteral("bubblewrap (bwrap) is not installed.");
    ShellSessions::SandboxSyscallFilter filter = ShellSessions::makeSandboxSyscallFilter(false);
    if (!filter.program.isValid())
        return QStringLiteral("its system-call filter could not be built: ") + filter.failure;
    // A file, not a pipe: bubblewrap never blocks on it.
    duzudevi::FileDescriptor statusWriter(::memfd_create("tarnwick-media-status", MFD_CLOEXEC));
    // The duplicate keeps the status file readable after the writer is closed. Both descriptors
    // share one file offset. When memfd_create failed, fcntl is not called, so errno below still
    // tells the first failure.
    duzudevi::FileDescriptor statusReader(statusWriter.isValid() ? ::fcntl(statusWriter.get(), F_DUPFD_CLOEXEC, 0) : -1);
    if (!statusReader.isValid())
        return QStringLiteral("no file for its start status (") + QString::fromLocal8Bit(std::strerror(errno)) + ").";

    ShellSessions::CommandLine line;
    line.executable = bwrap;
    line.arguments = sandboxArguments(command);
    // The order matters: the filter comes first and the status file second, to match child numbers
    // 3 and 4 given to bwrap.
    line.options.inheritedDescriptors = {filter.program.get(), statusWriter.get()};
    line.options.leaderIsMonitor = true;
    line.inherited.push_back(std::move(filter.program));
    line.inherited.push_back(std::move(statusWriter));
    line.sandboxStatus = std::make_shared<duzudevi::FileDescriptor>(std::move(statusReader));
    return line;
}

ShellProcess::Environment mediaEnvironment()
{
    // A small fixed environment instead of the one this process has. HOME is the sandbox's own
    // /tmp, which goes away with it.
    return {{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
            {QStringLiteral("HOME"), QStringLiteral("/tmp")},
            {QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")}};
}

// Stops the group after the time limit unless the end claimed the flag first.
void armTimeLimit(const std::shared_ptr<ShellProcess>& process, const std::shared_ptr<OnceFlag>& endFlag,
                  std::chrono::seconds limit)
{
    // A weak pointer, so a waiting timer does not keep a finished process object alive until the
    // limit passes.
    std::weak_ptr<ShellProcess> running = process;
    ShellReactor::shared().after(limit, [running, endFlag] {
        if (!endFlag->claim())
            return;
        if (std::shared_ptr<ShellProcess> alive = running.lock())
            alive->terminate();
    });
}

// What has to last from the start of a run to its end.
struct RunningMediaCommand {
    ShellSessions::CommandLine line;
    std::shared_ptr<ShellProcess> process;
    std::shared_ptr<ShellOutputSink> sink;
    // Claimed by whichever comes first: the end, or the time limit.
    std::shared_ptr<OnceFlag> endFlag;
};

RunningMediaCommand startMediaCommand(const MediaCommand& command)
{
    // ffmpegProgram() and ffprobeProgram() give an empty path when the program is not found, which
    // shows up here as an empty first argument.
    if (command.arguments.isEmpty() || command.arguments.front().isEmpty())
        throw MediaCommandError(QStringLiteral("ffmpeg is not installed on this computer."));
    std::variant<ShellSessions::CommandLine, QString> prepared = confinedCommandLine(command);
    if (const QString* refusal = std::get_if<QString>(&prepared))
        throw MediaCommandError(QStringLiteral("The video tool could not be confined, so it did not run: ") + *refusal);
    RunningMediaCommand running{std::move(std::get<ShellSessions::CommandLine>(prepared)), nullptr,
                                std::make_shared<ShellOutputSink>(), std::make_shared<OnceFlag>()};
    // The output callback holds its own reference to the sink, so it does not depend on how long
    // the returned struct lives.
    std::shared_ptr<ShellOutputSink> sink = running.sink;
    try {
        running.process = ShellProcess::spawn(running.line.executable, running.line.arguments, mediaEnvironment(),
                                              [sink](QByteArrayView chunk) { sink->append(chunk); },
                                              running.line.options);
    } catch (const SpawnError& error) {
        throw MediaCommandError(QStringLiteral("The video tool could not start: ") + error.message());
    }
    // Our descriptors are let go only after the spawn, when the child has what it inherits;
    // clearing them earlier would leave it without its filter and status file.
    running.line.inherited.clear();
    running.line.keepUntilEnd(*running.process);
    armTimeLimit(running.process, running.endFlag, command.timeLimit);
    return running;
}

MediaCommandResult finishedMediaCommand(const RunningMediaCommand& running, const MediaCommand& command,
                                        const ShellProcessEnding& ending)
{
    // Claiming the flag does two things: it keeps a later timer from acting, and a failed claim
    // shows that the timer came first. With a limit of 120 seconds and an end after 3, the claim
    // succeeds and the run is not timed out.
    const bool timedOut = !running.endFlag->claim();
    const QString output = running.sink->text();
    // Checked before the time limit, so a sandbox that refused to start is reported as that and
    // not as a slow program.
    if (!running.line.commandRan())
        throw MediaCommandError(ShellSessions::sandboxRefusalFromOutput(output));
    if (timedOut)
        throw MediaCommandError(QStringLiteral("The video tool did not finish within ")
                                + QString::number(command.timeLimit.count())
                                + QStringLiteral(" seconds and was stopped."));
    return MediaCommandResult{ending, output};
}

} // namespace

QString ffmpegProgram()
{
    return systemProgram(QStringLiteral("ffmpeg"));
}

QString ffprobeProgram()
{
    return systemProgram(QStringLiteral("ffprobe"));
}

// The command is taken by value because the coroutine still uses it after the co_await, when a
// caller's temporary could be gone.
QCoro::Task<MediaCommandResult> runMediaCommand(MediaCommand command, duzudevi::CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    RunningMediaCommand running = startMediaCommand(command);
    // A cancelled call stops the group and still waits for its end.
    std::shared_ptr<ShellProcess> process = running.process;
    std::function<void()> stop = [process] { process->terminate(); };
    // Has to live across the co_await: the registration is what ties the token to terminate()
    // while the program runs.
    const duzudevi::CancellationRegistration stopOnCancel(cancellation, std::move(stop));
    QFuture<ShellProcessEnding> ended = process->ending();
    const ShellProcessEnding ending = co_await ended;
    // Asked again before the result is looked at, so a stopped program gives the cancellation
    // error and not a sandbox error or a partial result.
    cancellation.throwIfCancelled();
    co_return finishedMediaCommand(running, command, ending);
}

MediaCommandResult runMediaCommandBlocking(const MediaCommand& command)
{
    RunningMediaCommand running = startMediaCommand(command);
    // result() blocks this thread until the ending is there.
    const ShellProcessEnding ending = running.process->ending().result();
    return finishedMediaCommand(running, command, ending);
}

} // namespace vosk
