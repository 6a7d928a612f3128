/*
 * Obtains the environment for commands by running the user's login shell once and reading back
 * what it exports. current() starts that capture on its own thread and shares the result;
 * capture() tries the shell with two sets of flags, and attempt() has it write a NUL-separated
 * dump to a private file, which parse() turns into variables. If no attempt yields a usable dump,
 * the fixed fallback is used. Either way the result passes through forCommands() before it is
 * handed out.
 */
#include "Core/Shell/ShellEnvironment.h"

#include "Core/Shell/ShellQuoting.h"

#include "Core/Application/PrivateCopyFolder.h"
#include "Foundation/UserFacingError.h"

#include "Foundation/FirstOutcome.h"
#include "Core/Shell/ShellReactor.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <thread>

namespace vosk::ShellEnvironment {

namespace {

const QString fallbackShell = QStringLiteral("/bin/bash");
// Applies to each attempt, so a shell that hangs in both can hold the first result back for about
// 20 seconds.
constexpr auto attemptTimeLimit = std::chrono::seconds(10);
const QStringList systemFolders = {QStringLiteral("/usr/bin"), QStringLiteral("/bin"), QStringLiteral("/usr/sbin"),
                                   QStringLiteral("/sbin")};
// These describe the capturing shell itself, its folder, nesting depth and prompts, and would be
// wrong or useless in a command.
const QStringList removedVariables = {QStringLiteral("PWD"),   QStringLiteral("OLDPWD"),  QStringLiteral("SHLVL"),
                                      QStringLiteral("_"),     QStringLiteral("PS1"),     QStringLiteral("PS2"),
                                      QStringLiteral("PROMPT"), QStringLiteral("RPROMPT"), QStringLiteral("TERM_SESSION_ID")};

struct UserRecord {
    QString shell;
    QString name;
};

std::optional<UserRecord> currentUser()
{
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may answer -1 for no fixed limit, hence the size of 16384. The record's strings
    // point into this buffer, so they are copied into QStrings before it goes.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd record{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return UserRecord{QString::fromLocal8Bit(found->pw_shell), QString::fromLocal8Bit(found->pw_name)};
}

// An empty file only its owner may read, for the shell to write into.
bool createPrivateFile(const QString& path)
{
    QFile::remove(path);
    // O_EXCL fails if anything, even a link, has appeared at the path since the removal. The
    // shell's redirection then writes into this existing file, which keeps its mode of 0600.
    const int descriptor = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

std::optional<ShellProcess::Environment> attempt(const QString& shell, const QStringList& flags,
                                                 const ShellProcess::Environment& fallbackEnvironment,
                                                 const QString& dumpPath, std::chrono::milliseconds attemptTime)
{
    if (!createPrivateFile(dumpPath))
        return std::nullopt;
    QStringList arguments{QFileInfo(shell).fileName()};
    // For /bin/bash the first attempt's list is bash, -l, -i, -c and the dump command.
    arguments << flags << QStringLiteral("-c") << dumpCommand(dumpPath);
    std::shared_ptr<ShellProcess> process;
    try {
        // The output is discarded: startup files may print anything, which is why the environment
        // comes through a file instead.
        process = ShellProcess::spawn(shell, arguments, fallbackEnvironment, [](QByteArrayView) {});
    } catch (const std::exception&) {
        QFile::remove(dumpPath);
        return std::nullopt;
    }
    // A stop after the end does nothing, so the timer needs no cancelling.
    std::weak_ptr<ShellProcess> stoppable = process;
    ShellReactor::shared().after(attemptTime, [stoppable] {
        if (std::shared_ptr<ShellProcess> running = stoppable.lock())
            running->terminate();
    });
    process->ending().waitForFinished();
    QFile dump(dumpPath);
    std::optional<ShellProcess::Environment> parsed;
    // The dump alone decides success; how the shell ended is not looked at. An empty file, left
    // when the shell never reached the command, has no PATH and so parses to none.
    if (dump.open(QIODevice::ReadOnly))
        parsed = parse(dump.readAll());
    QFile::remove(dumpPath);
    return parsed;
}

// The dump holds the whole environment, keys and tokens included: it is
// made in a private folder of the app's own, which the next launch empties
// should this run be killed meanwhile.
Loaded captureWithDefaults()
{
    std::optional<PrivateCopyFolder> work;
    try {
        work.emplace(PrivateCopyFolder::Area::temporaryCopies);
    } catch (const duzudevi::UserFacingError&) {
        return {forCommands(fallback()), false};
    }
    // `work` must outlive this call, as the dump is written below its path.
    return capture(loginShell(), fallback(), work->path(), attemptTimeLimit);
}

} // namespace

QString loginShell()
{
    const std::optional<UserRecord> user = currentUser();
    if (user && !user->shell.isEmpty()) {
        const QFileInfo shell(user->shell);
        // A record may name a shell that has since been uninstalled, which would make every
        // capture fail.
        if (shell.isFile() && shell.isExecutable())
            return user->shell;
    }
    return fallbackShell;
}

// Serves twice: as the environment the login shell is started with, and as the base for commands
// when the capture fails.
ShellProcess::Environment fallback()
{
    ShellProcess::Environment environment;
    environment.insert(QStringLiteral("HOME"), QDir::homePath());
    environment.insert(QStringLiteral("SHELL"), loginShell());
    environment.insert(QStringLiteral("PATH"), systemFolders.join(':'));
    environment.insert(QStringLiteral("TMPDIR"), QDir::tempPath());
    const QByteArray language = qgetenv("LANG");
    environment.insert(QStringLiteral("LANG"), language.isEmpty() ? QStringLiteral("en_US.UTF-8") : QString::fromLocal8Bit(language));
    if (const std::optional<UserRecord> user = currentUser()) {
        environment.insert(QStringLiteral("USER"), user->name);
        environment.insert(QStringLiteral("LOGNAME"), user->name);
    }
    // Passed on so that the shell and later commands can reach a running SSH agent.
    if (qEnvironmentVariableIsSet("SSH_AUTH_SOCK"))
        environment.insert(QStringLiteral("SSH_AUTH_SOCK"), qEnvironmentVariable("SSH_AUTH_SOCK"));
    return environment;
}

ShellProcess::Environment forCommands(ShellProcess::Environment environment)
{
    for (const QString& name : removedVariables)
        environment.remove(name);
    // With no one at a terminal, a pager would wait for keys forever; cat prints and ends. The
    // setting for git below makes it fail instead of asking for a password.
    environment.insert(QStringLiteral("PAGER"), QStringLiteral("cat"));
    environment.insert(QStringLiteral("GIT_PAGER"), QStringLiteral("cat"));
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    QStringList path = environment.value(QStringLiteral("PATH")).split(':', Qt::SkipEmptyParts);
    // Missing folders go at the end, so the user's own order keeps priority: /opt/x:/usr/bin
    // becomes /opt/x:/usr/bin:/bin:/usr/sbin:/sbin.
    for (const QString& folder : systemFolders) {
        if (!path.contains(folder))
            path.append(folder);
    }
    environment.insert(QStringLiteral("PATH"), path.join(':'));
    return environment;
}

std::optional<ShellProcess::Environment> parse(const QByteArray& dump)
{
    ShellProcess::Environment environment;
    // Splitting at NUL keeps values that contain line breaks whole. The NUL after the last entry
    // leaves an empty piece, skipped below.
    for (const QByteArray& entry : dump.split('\0')) {
        if (entry.isEmpty())
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(entry);
        // One entry that is not valid UTF-8 is dropped without losing the others.
        if (decoder.hasError())
            continue;
        const qsizetype equals = text.indexOf('=');
        if (equals < 0)
            continue;
        // Only the first equals sign separates, so A=b=c sets A to b=c.
        environment.insert(text.left(equals), text.mid(equals + 1));
    }
    // Guards against an empty or unfinished dump being taken for the shell's environment.
    if (!environment.contains(QStringLiteral("PATH")))
        return std::nullopt;
    return environment;
}

QString dumpCommand(const QString& path)
{
    // The full path to env works whatever the startup files did to PATH, and quoting keeps a space
    // or quote in the path from splitting the redirection.
    return QStringLiteral("/usr/bin/env -0 > ") + ShellQuoting::quoted(path);
}

Loaded capture(const QString& shell, const ShellProcess::Environment& fallbackEnvironment,
               const QString& temporaryFolder, std::chrono::milliseconds attemptTime)
{
    // mkdtemp makes the folder 0700: on Linux the temporary folder is
    // usually shared by every user, and the dump holds the whole environment.
    QByteArray folderTemplate = QFile::encodeName(temporaryFolder + QStringLiteral("/tarnwick-shell-XXXXXX"));
    if (!mkdtemp(folderTemplate.data()))
        return {forCommands(fallbackEnvironment), false};
    const QString folder = QFile::decodeName(folderTemplate);
    const QString dumpPath = folder + QStringLiteral("/tarnwick-shell-environment-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    Loaded loaded{forCommands(fallbackEnvironment), false};
    // The interactive attempt comes first because many users set variables in files that only
    // interactive shells read. Such a file can also hang or fail without a terminal, so a plain
    // login shell is the second try.
    for (const QStringList& flags : {QStringList{QStringLiteral("-l"), QStringLiteral("-i")}, QStringList{QStringLiteral("-l")}}) {
        if (std::optional<ShellProcess::Environment> environment = attempt(shell, flags, fallbackEnvironment, dumpPath, attemptTime)) {
            loaded = {forCommands(*environment), true};
            break;
        }
    }
    // rmdir removes only an empty folder, which holds here because attempt() deletes its dump on
    // each way out.
    QDir().rmdir(folder);
    return loaded;
}

QCoro::Task<Loaded> current()
{
    static std::once_flag started;
    static QFuture<Loaded> capturing;
    // Later callers reuse this one result, so changes to the startup files show only after the
    // application restarts.
    std::call_once(started, [] {
        auto outcome = std::make_shared<duzudevi::FirstOutcome<Loaded>>();
        capturing = outcome->future();
        // The capture blocks on the shell, so it has a thread of its own.
        std::thread([outcome] { outcome->settle(captureWithDefaults()); }).detach();
    });
    // call_once returns only after the future is assigned, also for callers on other threads, so
    // this copy is always the started capture.
    QFuture<Loaded> value = capturing;
    co_return co_await value;
}

} // namespace vosk::ShellEnvironment
