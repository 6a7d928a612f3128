#include "Shell/CommandSandbox.h"

#include "Shell/ProtectedEntries.h"
#include "Shell/SandboxRoots.h"
#include "Shell/SandboxSyscallFilter.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vosk::ShellSessions {

namespace {

// The numbers bwrap reads its filter from and writes its status to.
constexpr int filterChildNumber = 3;
constexpr int statusChildNumber = 4;

QString userNamespacesUnavailableReason()
{
    QFile limit(QStringLiteral("/proc/sys/user/max_user_namespaces"));
    if (limit.open(QIODevice::ReadOnly) && limit.readAll().trimmed() == "0")
        return QStringLiteral("user namespaces are turned off on this computer (user.max_user_namespaces is 0).");
    return {};
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void appendPair(QStringList& arguments, const QString& option, const QString& path)
{
    arguments << option << path << path;
}

void appendNamespaceOptions(QStringList& arguments, bool networkAllowed)
{
    // A new user namespace without capabilities: bwrap started by root
    // would otherwise hand the command every capability, and a nested
    // namespace could mount over the read-only binds.
    arguments << QStringLiteral("--unshare-user") << QStringLiteral("--disable-userns") << QStringLiteral("--cap-drop")
              << QStringLiteral("ALL");
    // Its own process, IPC and host-name namespaces: no signal, ptrace or
    // /proc/<pid> reaches the app, no shared memory of the host, and a
    // root-run command cannot rename the host.
    arguments << QStringLiteral("--unshare-pid") << QStringLiteral("--unshare-ipc") << QStringLiteral("--unshare-uts")
              << QStringLiteral("--unshare-cgroup-try");
    if (!networkAllowed)
        arguments << QStringLiteral("--unshare-net");
    arguments << QStringLiteral("--die-with-parent");
    arguments << QStringLiteral("--json-status-fd") << QString::number(statusChildNumber);
    arguments << QStringLiteral("--seccomp") << QString::number(filterChildNumber);
}

void appendFileSystem(QStringList& arguments, const QStringList& roots, const QStringList& appFolders,
                      const QStringList& protectedEntries)
{
    appendPair(arguments, QStringLiteral("--ro-bind"), QStringLiteral("/"));
    for (const QString& root : roots)
        appendPair(arguments, QStringLiteral("--bind"), root);
    // The approvals and settings that lift confinement stay out of reach
    // of a command whose root holds them (a project at $HOME).
    QStringList maskedAppFolders;
    for (const QString& folder : appFolders) {
        for (const QString& root : roots) {
            if (isAtOrBelow(folder, root)) {
                appendPair(arguments, QStringLiteral("--ro-bind"), folder);
                maskedAppFolders.append(folder);
                break;
            }
        }
    }
    for (const QString& root : roots) {
        for (const QString& folder : maskedAppFolders) {
            if (isAtOrBelow(root, folder) && root != folder) {
                appendPair(arguments, QStringLiteral("--bind"), root);
                break;
            }
        }
    }
    // An entry removed since the scan is no reason to refuse the command.
    for (const QString& entry : protectedEntries)
        appendPair(arguments, QStringLiteral("--ro-bind-try"), entry);
}

// The session's services (D-Bus and the Secret Service, the keyring,
// gpg-agent, the user's systemd), the system bus and the X server, whose
// clients can read and type keys in every window.
QStringList maskedFolders()
{
    QStringList folders;
    for (const QString& folder : {qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                  QStringLiteral("/run/user/%1").arg(::getuid()), QStringLiteral("/run/dbus"),
                                  QStringLiteral("/tmp/.X11-unix")}) {
        const QString resolved = canonicalPath(folder);
        if (isFolder(resolved) && resolved != QLatin1String("/") && !folders.contains(resolved))
            folders.append(resolved);
    }
    return folders;
}

// Container engines' sockets, which give whoever reaches them root.
QStringList maskedSockets()
{
    QStringList sockets;
    for (const char* socket : {"/run/docker.sock", "/run/podman/podman.sock", "/run/containerd/containerd.sock"}) {
        const QString resolved = canonicalPath(QLatin1String(socket));
        if (!resolved.isEmpty() && !sockets.contains(resolved))
            sockets.append(resolved);
    }
    return sockets;
}

void appendSystemFolders(QStringList& arguments, bool networkAllowed)
{
    arguments << QStringLiteral("--dev") << QStringLiteral("/dev");
    arguments << QStringLiteral("--proc") << QStringLiteral("/proc");
    appendPair(arguments, QStringLiteral("--ro-bind"), QStringLiteral("/proc/sys"));
    for (const QString& folder : maskedFolders())
        arguments << QStringLiteral("--tmpfs") << folder;
    for (const QString& socket : maskedSockets())
        arguments << QStringLiteral("--ro-bind") << QStringLiteral("/dev/null") << socket;
    // With the network the SSH agent stays usable (git over ssh), as on a
    // system whose sandbox lets such commands reach local sockets.
    const QString agentSocket = canonicalPath(qEnvironmentVariable("SSH_AUTH_SOCK"));
    if (networkAllowed && !agentSocket.isEmpty())
        appendPair(arguments, QStringLiteral("--bind-try"), agentSocket);
}

// A root with a protected component in its own path stays read-only, as
// everything at or below a protected name does.
QStringList writableSandboxRoots(const QStringList& chatFolders)
{
    QStringList roots = writableRoots(chatFolders);
    roots.removeIf([](const QString& root) { return hasProtectedComponent(root); });
    return roots;
}

QStringList existingCanonicalFolders(const QStringList& folders)
{
    QStringList result;
    for (const QString& folder : folders) {
        const QString resolved = canonicalPath(folder);
        if (isFolder(resolved) && !result.contains(resolved))
            result.append(resolved);
    }
    return result;
}

SandboxPreparation refused(const QString& reason)
{
    return SandboxPreparation{std::nullopt, sandboxRefusal(reason)};
}

} // namespace

QStringList SandboxRequest::appOwnFolders()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tarnwick"),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tarnwick")};
}

QString SandboxRequest::bubblewrapProgram()
{
    // Fixed system folders: a PATH entry must not choose the sandbox.
    return QStandardPaths::findExecutable(QStringLiteral("bwrap"),
                                          {QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                                           QStringLiteral("/usr/local/bin")});
}

SandboxPreparation prepareSandboxedCommand(const SandboxRequest& request)
{
    if (request.bwrapProgram.isEmpty() || !QFileInfo(request.bwrapProgram).isExecutable())
        return refused(QStringLiteral("bubblewrap (bwrap) is not installed."));
    if (const QString reason = userNamespacesUnavailableReason(); !reason.isEmpty())
        return refused(reason);
    SandboxSyscallFilter filter = makeSandboxSyscallFilter(request.networkAllowed);
    if (!filter.program.isValid())
        return refused(QStringLiteral("its system-call filter could not be built: %1.").arg(filter.failure));
    // A file, not a pipe: bubblewrap never blocks on it, and never dies of
    // SIGPIPE when the reader is gone before it writes the exit code.
    duzudevi::FileDescriptor statusWriter(::memfd_create("tarnwick-sandbox-status", MFD_CLOEXEC));
    duzudevi::FileDescriptor statusReader(statusWriter.isValid() ? ::fcntl(statusWriter.get(), F_DUPFD_CLOEXEC, 0) : -1);
    if (!statusReader.isValid())
        return refused(QStringLiteral("no file for its start status (%1).").arg(QString::fromLocal8Bit(std::strerror(errno))));

    const QStringList roots = writableSandboxRoots(request.chatFolders);
    SandboxedCommand command;
    command.program = request.bwrapProgram;
    command.arguments << QStringLiteral("bwrap");
    appendNamespaceOptions(command.arguments, request.networkAllowed);
    appendFileSystem(command.arguments, roots, existingCanonicalFolders(request.appFolders),
                     scanProtectedEntries(existingCanonicalFolders(request.chatFolders)).entries);
    appendSystemFolders(command.arguments, request.networkAllowed);
    command.arguments << QStringLiteral("--") << request.commandArguments;
    command.inherited.push_back({std::move(filter.program), filterChildNumber});
    command.inherited.push_back({std::move(statusWriter), statusChildNumber});
    command.statusReader = std::move(statusReader);
    return SandboxPreparation{std::move(command), {}};
}

bool sandboxStarted(int statusReader)
{
    // The status is a handful of short JSON lines; the first names the
    // command's pid once it started.
    QByteArray status;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::pread(statusReader, buffer, sizeof buffer, status.size());
        if (count > 0)
            status.append(buffer, count);
        else if (count < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return status.contains("\"child-pid\"");
}

QString sandboxRefusal(const QString& reason)
{
    return QStringLiteral("The command could not be confined, so it did not run: ") + reason;
}

QString sandboxRefusalFromOutput(const QString& output)
{
    static const QLatin1String prefix("bwrap: ");
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return sandboxRefusal(line.mid(prefix.size()).trimmed());
    }
    const QString trimmed = output.trimmed();
    return sandboxRefusal(trimmed.isEmpty() ? QStringLiteral("the sandbox did not start.") : trimmed);
}

bool mentionsSandboxBlock(const QString& output)
{
    static const QStringList hints{
        QStringLiteral("operation not permitted"), QStringLiteral("eperm"),
        QStringLiteral("could not resolve host"), QStringLiteral("nodename nor servname"),
        QStringLiteral("getaddrinfo"), QStringLiteral("enotfound"),
        QStringLiteral("network is unreachable"), QStringLiteral("temporary failure in name resolution"),
        QStringLiteral("failed to resolve"), QStringLiteral("no route to host"),
        QStringLiteral("sandbox"), QStringLiteral("read-only file system"),
        QStringLiteral("couldn't connect to server")};
    const QString lowered = output.toLower();
    for (const QString& hint : hints) {
        if (lowered.contains(hint))
            return true;
    }
    return false;
}

} // namespace vosk::ShellSessions
