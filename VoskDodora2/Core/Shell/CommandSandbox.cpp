#include "Core/Shell/CommandSandbox.h"

#include "Core/Shell/LoaderVariables.h"
#include "Core/Shell/ProtectedEntries.h"
#include "Core/Shell/ResolvedRoots.h"
#include "Core/Shell/SandboxRoots.h"
#include "Core/Shell/SandboxSyscallFilter.h"

#include "Configuration/Vidiv.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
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

// The text up to its first NUL, as a command line would take it: a NUL
// inside would end the argument early in "--args" and start another.
QByteArray asArgument(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

// "--setenv", the name and the value, each ended by a NUL, as "--args" reads them.
void appendVariable(QByteArray& arguments, const QString& name, const QString& value)
{
    for (const QByteArray& argument : {QByteArrayLiteral("--setenv"), asArgument(name), asArgument(value)})
        arguments += argument + '\0';
}

// bwrap starts unconfined, in the app's own namespaces, so the loader and the
// C library must find nothing in its environment that loads code there: such
// variables, and the command's own, are set by bwrap for the command. They
// are handed over in a file ("--args"), not on the command line, which every
// user of this computer can read and where a launch file's token would show.
QByteArray splitEnvironment(SandboxedCommand& command, const SandboxRequest& request)
{
    QByteArray setForTheCommand;
    for (auto variable = request.environment.cbegin(); variable != request.environment.cend(); ++variable) {
        if (isLoaderVariable(variable.key()))
            appendVariable(setForTheCommand, variable.key(), variable.value());
        else
            command.environment.insert(variable.key(), variable.value());
    }
    for (auto variable = request.commandVariables.cbegin(); variable != request.commandVariables.cend(); ++variable)
        appendVariable(setForTheCommand, variable.key(), variable.value());
    return setForTheCommand;
}

duzudevi::FileDescriptor duplicated(const duzudevi::FileDescriptor& descriptor)
{
    return duzudevi::FileDescriptor(::fcntl(descriptor.get(), F_DUPFD_CLOEXEC, 0));
}

// Hands the descriptor over on the next number after bwrap's own two; the
// number it has in bwrap.
int handOver(SandboxedCommand& command, duzudevi::FileDescriptor descriptor)
{
    const int childNumber = filterChildNumber + int(command.inherited.size());
    command.inherited.push_back({std::move(descriptor), childNumber});
    return childNumber;
}

// Binds what the descriptor names at `path`; bwrap checks that the mount is that folder.
void appendDescriptorBind(SandboxedCommand& command, const QString& option, duzudevi::FileDescriptor folder,
                          const QString& path)
{
    const int childNumber = handOver(command, std::move(folder));
    command.arguments << option << QString::number(childNumber) << path;
}

// The arguments in a file of their own, read from its start; the failure's text.
QString appendArgumentsFile(SandboxedCommand& command, const QByteArray& arguments)
{
    if (arguments.isEmpty())
        return {};
    duzudevi::FileDescriptor file(::memfd_create("tarnwick-sandbox-variables", MFD_CLOEXEC));
    if (!file.isValid() || ::pwrite(file.get(), arguments.constData(), size_t(arguments.size()), 0) != arguments.size())
        return QStringLiteral("no file for the command's variables (%1).").arg(QString::fromLocal8Bit(std::strerror(errno)));
    command.arguments << QStringLiteral("--args") << QString::number(handOver(command, std::move(file)));
    return {};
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

// A folder mounted over the writable roots.
struct FolderMount {
    enum class Kind {
        // Bound on itself: a mount point cannot be renamed, so a command
        // cannot move it aside and put a folder of its own in its place.
        inPlace,
        readOnly, // an app folder
        rootAgain, // a root below another mount, which hid its first bind
    };
    QString path;
    Kind kind = Kind::inPlace;
    const WritableRoot* root = nullptr; // for rootAgain
    bool mayBeGone = false; // it holds an entry that may have been removed since the scan
};

qsizetype depth(const QString& path)
{
    return path.count(QLatin1Char('/'));
}

bool isAtOrBelowAny(const QString& path, const QStringList& folders)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&path](const QString& folder) { return isAtOrBelow(path, folder); });
}

// The deepest root that holds `path`: what is writable there.
const WritableRoot* innermostRoot(const std::vector<WritableRoot>& roots, const QString& path)
{
    const WritableRoot* innermost = nullptr;
    for (const WritableRoot& root : roots) {
        if (isAtOrBelow(path, root.path) && (innermost == nullptr || depth(root.path) > depth(innermost->path)))
            innermost = &root;
    }
    return innermost;
}

// True when an app folder inside `root` holds `folder`: it is read-only
// there, and binding it writable on itself would open it.
bool isInReadOnlyAppFolder(const QString& folder, const QString& root, const QStringList& appFolders)
{
    return std::any_of(appFolders.begin(), appFolders.end(), [&](const QString& appFolder) {
        return isAtOrBelow(folder, appFolder) && isAtOrBelow(appFolder, root);
    });
}

void logHoldersCutShort(qsizetype limit)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("Not every folder that holds a protected entry was bound in place"),
                                   {{"action", "bind_protected_entry_holders"}, {"limit", QString::number(limit)}});
}

// The folders between each protected entry and the innermost root that holds
// it, outermost first and each once. Each is a mount and a descriptor, so
// there are at most as many as the scan finds entries.
QStringList entryHolders(const std::vector<WritableRoot>& roots, const QStringList& appFolders,
                         const QStringList& entries, qsizetype limit)
{
    QStringList holders;
    QSet<QString> listed;
    for (const QString& entry : entries) {
        const WritableRoot* root = innermostRoot(roots, entry);
        if (root == nullptr)
            continue;
        for (const QString& folder : foldersBetween(root->path, entry)) {
            if (listed.contains(folder) || isInReadOnlyAppFolder(folder, root->path, appFolders))
                continue;
            if (holders.size() >= limit) {
                logHoldersCutShort(limit);
                return holders;
            }
            listed.insert(folder);
            holders.append(folder);
        }
    }
    return holders;
}

// Each folder once: the first reason to bind it in place decides.
void bindInPlace(std::vector<FolderMount>& mounts, const QString& folder, bool mayBeGone)
{
    const bool listed = std::any_of(mounts.begin(), mounts.end(),
                                    [&folder](const FolderMount& mount) { return mount.path == folder; });
    if (!listed)
        mounts.push_back({folder, FolderMount::Kind::inPlace, nullptr, mayBeGone});
}

// Binds again each root that a mount of a folder above it hid. A root that
// is itself bound in place needs no second bind.
void bindHiddenRootsAgain(std::vector<FolderMount>& mounts, const std::vector<WritableRoot>& roots)
{
    QStringList mounted;
    for (const FolderMount& mount : mounts)
        mounted.append(mount.path);
    for (const WritableRoot& root : roots) {
        if (!mounted.contains(root.path) && isAtOrBelowAny(root.path, mounted))
            mounts.push_back({root.path, FolderMount::Kind::rootAgain, &root});
    }
}

// The approvals and settings that lift confinement stay out of reach of a
// command whose root holds them, and the protected entries' folders stay in
// place. bwrap binds each folder as the host has it, hiding what the sandbox
// mounted below it before: so every mount comes after those of the folders
// that hold it, and a root below one (the chat's scratchpad inside the app's
// data) is bound again.
std::vector<FolderMount> guardMounts(const std::vector<WritableRoot>& roots, const QStringList& appFolders,
                                     const QStringList& protectedEntries, qsizetype maximumHolders)
{
    std::vector<FolderMount> mounts;
    QStringList maskedAppFolders;
    for (const QString& folder : appFolders) {
        const auto holder = std::find_if(roots.begin(), roots.end(),
                                         [&folder](const WritableRoot& root) { return isAtOrBelow(folder, root.path); });
        if (holder == roots.end())
            continue;
        for (const QString& between : foldersBetween(holder->path, folder))
            bindInPlace(mounts, between, false);
        mounts.push_back({folder, FolderMount::Kind::readOnly});
        maskedAppFolders.append(folder);
    }
    for (const QString& folder : entryHolders(roots, maskedAppFolders, protectedEntries, maximumHolders))
        bindInPlace(mounts, folder, true);
    bindHiddenRootsAgain(mounts, roots);
    std::stable_sort(mounts.begin(), mounts.end(), [](const FolderMount& first, const FolderMount& second) {
        return depth(first.path) < depth(second.path);
    });
    return mounts;
}

// Answers a refusal, or nothing.
QString appendFolderMount(SandboxedCommand& command, const FolderMount& mount)
{
    if (mount.kind == FolderMount::Kind::rootAgain) {
        appendDescriptorBind(command, QStringLiteral("--bind-fd"), duplicated(mount.root->folder), mount.path);
        return {};
    }
    duzudevi::FileDescriptor opened = openFolderWithoutLinks(mount.path);
    if (!opened.isValid()) {
        // A folder removed since the scan took its entries along: no reason
        // to refuse. One that now leads through a link is.
        const bool gone = canonicalPath(mount.path).isEmpty();
        return mount.mayBeGone && gone ? QString() : throughALinkReason(mount.path);
    }
    const QString option
        = mount.kind == FolderMount::Kind::readOnly ? QStringLiteral("--ro-bind-fd") : QStringLiteral("--bind-fd");
    appendDescriptorBind(command, option, std::move(opened), mount.path);
    return {};
}

// Answers a refusal, or nothing when the file system is in place.
QString appendFileSystem(SandboxedCommand& command, const std::vector<WritableRoot>& roots,
                         const QStringList& appFolders, const QStringList& protectedEntries, qsizetype maximumHolders)
{
    appendPair(command.arguments, QStringLiteral("--ro-bind"), QStringLiteral("/"));
    for (const WritableRoot& root : roots)
        appendDescriptorBind(command, QStringLiteral("--bind-fd"), duplicated(root.folder), root.path);
    for (const FolderMount& mount : guardMounts(roots, appFolders, protectedEntries, maximumHolders)) {
        if (const QString refusal = appendFolderMount(command, mount); !refusal.isEmpty())
            return refusal;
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
    const QByteArray setForTheCommand = splitEnvironment(command, request);
    command.inherited.push_back({std::move(filter.program), filterChildNumber});
    command.inherited.push_back({std::move(statusWriter), statusChildNumber});
    if (const QString failure = appendArgumentsFile(command, setForTheCommand); !failure.isEmpty())
        return refused(failure);
    // On record before the look, so that no ".git" appears unseen between the look and the start.
    CommandWriteRoots::HoldOrRefusal held = request.writeRoots->holdForCommand(writable.roots);
    if (!held.hold)
        return SandboxPreparation{std::nullopt, held.refusal};
    const QStringList protectedEntries = scanProtectedEntries(chatRoots(writable.roots), request.scanLimits).entries;
    if (const QString refusal = appendFileSystem(command, writable.roots, appFolders, protectedEntries,
                                                 request.scanLimits.maximumFound);
        !refusal.isEmpty())
        return refused(refusal);
    appendSystemFolders(command.arguments);
    command.arguments << QStringLiteral("--") << request.commandArguments;
    command.statusReader = std::move(statusReader);
    command.writeRootsHold = std::move(held.hold);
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
