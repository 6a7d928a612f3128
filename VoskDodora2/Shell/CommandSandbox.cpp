#include "Shell/CommandSandbox.h"

#include "Shell/ProtectedEntries.h"
#include "Shell/ResolvedRoots.h"
#include "Shell/SandboxRoots.h"
#include "Shell/SandboxSyscallFilter.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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

duzudevi::FileDescriptor duplicated(const duzudevi::FileDescriptor& descriptor)
{
    return duzudevi::FileDescriptor(::fcntl(descriptor.get(), F_DUPFD_CLOEXEC, 0));
}

// Hands the descriptor over on the next number after bwrap's own two and
// binds what it names at `path`; bwrap checks that the mount is that folder.
void appendDescriptorBind(SandboxedCommand& command, const QString& option, duzudevi::FileDescriptor folder,
                          const QString& path)
{
    const int childNumber = filterChildNumber + int(command.inherited.size());
    command.arguments << option << QString::number(childNumber) << path;
    command.inherited.push_back({std::move(folder), childNumber});
}

// The folders below `root` that hold `folder`, outermost first.
QStringList foldersBetween(const QString& root, const QString& folder)
{
    QStringList between;
    for (QString parent = QFileInfo(folder).path(); parent != root && isAtOrBelow(parent, root);
         parent = QFileInfo(parent).path())
        between.prepend(parent);
    return between;
}

// The app folder goes read-only over the root that holds it. The folders
// between the two are bound on themselves too: a mount point cannot be
// renamed, so a command cannot move the app folder's parent aside and make
// an app folder of its own in its place. Answers a refusal, or nothing.
QString appendAppFolderMask(SandboxedCommand& command, const QString& root, const QString& appFolder)
{
    QStringList folders = foldersBetween(root, appFolder);
    folders.append(appFolder);
    for (const QString& folder : folders) {
        duzudevi::FileDescriptor opened = openFolderWithoutLinks(folder);
        if (!opened.isValid())
            return throughALinkReason(folder);
        const QString option = folder == appFolder ? QStringLiteral("--ro-bind-fd") : QStringLiteral("--bind-fd");
        appendDescriptorBind(command, option, std::move(opened), folder);
    }
    return {};
}

// Answers a refusal, or nothing when the file system is in place.
QString appendFileSystem(SandboxedCommand& command, const std::vector<WritableRoot>& roots,
                         const QStringList& appFolders, const QStringList& protectedEntries)
{
    appendPair(command.arguments, QStringLiteral("--ro-bind"), QStringLiteral("/"));
    for (const WritableRoot& root : roots)
        appendDescriptorBind(command, QStringLiteral("--bind-fd"), duplicated(root.folder), root.path);
    // The approvals and settings that lift confinement stay out of reach
    // of a command whose root holds them.
    QStringList maskedAppFolders;
    for (const QString& folder : appFolders) {
        const auto holder = std::find_if(roots.begin(), roots.end(),
                                         [&folder](const WritableRoot& root) { return isAtOrBelow(folder, root.path); });
        if (holder == roots.end())
            continue;
        if (const QString refusal = appendAppFolderMask(command, holder->path, folder); !refusal.isEmpty())
            return refusal;
        maskedAppFolders.append(folder);
    }
    // A root inside them (the chat's scratchpad) is writable again.
    for (const WritableRoot& root : roots) {
        const bool masked = std::any_of(maskedAppFolders.begin(), maskedAppFolders.end(),
                                        [&root](const QString& folder) { return isAtOrBelow(root.path, folder); });
        if (masked)
            appendDescriptorBind(command, QStringLiteral("--bind-fd"), duplicated(root.folder), root.path);
    }
    // An entry removed since the scan is no reason to refuse the command.
    for (const QString& entry : protectedEntries)
        appendPair(command.arguments, QStringLiteral("--ro-bind-try"), entry);
    return {};
}

// The session's services (D-Bus and the Secret Service, the keyring,
// gpg-agent, the user's systemd), the system bus, the X server, whose
// clients can read and type keys in every window, and screen's sessions,
// which some builds of screen serve through named pipes, not sockets.
QStringList maskedFolders()
{
    QStringList folders;
    for (const QString& folder : {qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                  QStringLiteral("/run/user/%1").arg(::getuid()), QStringLiteral("/run/dbus"),
                                  QStringLiteral("/tmp/.X11-unix"), QStringLiteral("/run/screen")}) {
        const QString resolved = canonicalPath(folder);
        if (isFolder(resolved) && resolved != QLatin1String("/") && !folders.contains(resolved))
            folders.append(resolved);
    }
    return folders;
}

void appendSystemFolders(QStringList& arguments)
{
    arguments << QStringLiteral("--dev") << QStringLiteral("/dev");
    arguments << QStringLiteral("--proc") << QStringLiteral("/proc");
    appendPair(arguments, QStringLiteral("--ro-bind"), QStringLiteral("/proc/sys"));
    for (const QString& folder : maskedFolders())
        arguments << QStringLiteral("--tmpfs") << folder;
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

QStringList chatRoots(const std::vector<WritableRoot>& roots)
{
    QStringList paths;
    for (const WritableRoot& root : roots) {
        if (root.isChatFolder)
            paths.append(root.path);
    }
    return paths;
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

    const QStringList appFolders = existingCanonicalFolders(request.appFolders);
    const WritableRoots writable =
        writableRoots(request.chatFolders, request.folderResolutions, appFolders, *request.resolvedRoots);
    if (!writable.refusal.isEmpty())
        return refused(writable.refusal);

    SandboxedCommand command;
    command.program = request.bwrapProgram;
    command.arguments << QStringLiteral("bwrap");
    appendNamespaceOptions(command.arguments, request.networkAllowed);
    command.inherited.push_back({std::move(filter.program), filterChildNumber});
    command.inherited.push_back({std::move(statusWriter), statusChildNumber});
    const QStringList protectedEntries = scanProtectedEntries(chatRoots(writable.roots), request.scanLimits).entries;
    if (const QString refusal = appendFileSystem(command, writable.roots, appFolders, protectedEntries);
        !refusal.isEmpty())
        return refused(refusal);
    appendSystemFolders(command.arguments);
    command.arguments << QStringLiteral("--") << request.commandArguments;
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
