/*
 * Runs a command as a child process and collects its output and wait status, either plainly or
 * inside the sandbox wrapper. A sandboxed command is first turned into an argument vector, with a
 * change of user in front where asked, and its descriptors become number pairs that the spawn puts
 * in place. Reading then goes on until the pipe ends, and the child is reaped after that. A failed
 * spawn leaves no pid, so the caller gets the default result.
 */
#include "Support/SandboxTestRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace shelltests {

namespace {

// False at the end of the output.
bool readSome(int descriptor, QByteArray& output, int timeoutMilliseconds)
{
    // A timeout or an interrupted poll also gives true: nothing was read, but the output has not
    // ended.
    pollfd waiting{descriptor, POLLIN, 0};
    if (::poll(&waiting, 1, timeoutMilliseconds) <= 0)
        return true;
    char buffer[65536];
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count > 0)
        output.append(buffer, count);
    return count > 0 || (count < 0 && errno == EINTR);
}

QStringList underUser(const QString& program, const QStringList& arguments, SandboxUser user)
{
    if (user != SandboxUser::nobody)
        return QStringList{program} + arguments;
    // The first entry is the file to execute and the rest is its argv, so setpriv appears twice.
    // The command's own argv[0] is dropped because setpriv takes the program path in its place.
    return QStringList{QStringLiteral("/usr/bin/setpriv"), QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                       QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"), QStringLiteral("--"),
                       program}
        + arguments.mid(1);
}

std::vector<std::pair<int, int>> inheritedNumbers(const vosk::ShellSessions::SandboxedCommand& command)
{
    std::vector<std::pair<int, int>> inherited;
    // Only the numbers are copied, so the command must keep its descriptors open until the spawn
    // is done.
    for (const auto& descriptor : command.inherited)
        inherited.emplace_back(descriptor.descriptor.get(), descriptor.childNumber);
    return inherited;
}

} // namespace

SpawnedTestProcess::SpawnedTestProcess(const QString& program, const QStringList& arguments,
                                       const std::vector<std::pair<int, int>>& inherited)
{
    int outputPipe[2];
    if (::pipe2(outputPipe, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, outputPipe[1], 2);
    int highest = 2;
    // Copies above every target number first, so no dup2 overwrites a
    // descriptor that a later one still reads.
    std::vector<int> copies;
    for (const auto& [descriptor, childNumber] : inherited) {
        // With pairs (5, 3) and (3, 4), copying 5 straight onto 3 would destroy the source of the
        // second pair.
        copies.push_back(::fcntl(descriptor, F_DUPFD_CLOEXEC, 100));
        posix_spawn_file_actions_adddup2(&actions, copies.back(), childNumber);
        highest = std::max(highest, childNumber);
    }
    // File actions run in the order added, so this must follow the dup2 calls: it also closes the
    // copies from 100 up. With targets 3 and 4, closing starts at 5.
    posix_spawn_file_actions_addclosefrom_np(&actions, highest + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<QByteArray> argumentBytes;
    for (const QString& argument : arguments)
        argumentBytes.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    // These pointers reach into argumentBytes, which must not change until the spawn returns.
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, QFile::encodeName(program).constData(), &actions, &attributes, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go too, or reading would never meet the end of the output.
    for (const int copy : copies)
        ::close(copy);
    ::close(outputPipe[1]);
    m_outputReader = outputPipe[0];
}

SpawnedTestProcess::~SpawnedTestProcess()
{
    // A reaped pid may be reused by the system, so it must not be signalled. The negative pid
    // addresses the whole group.
    if (m_pid > 0 && !m_reaped) {
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_outputReader >= 0)
        ::close(m_outputReader);
}

SandboxTestRun SpawnedTestProcess::finish()
{
    SandboxTestRun run;
    if (m_pid <= 0)
        return run;
    // Draining before waitpid keeps a child with much output from blocking on a full pipe.
    // Descendants holding the pipe open prolong this loop.
    while (readSome(m_outputReader, m_output, -1)) {
    }
    ::waitpid(m_pid, &run.exitStatus, 0);
    m_reaped = true;
    run.output = QString::fromUtf8(m_output);
    return run;
}

SandboxTestRun runSandboxed(vosk::ShellSessions::SandboxedCommand command, SandboxUser user)
{
    const QStringList argv = underUser(command.program, command.arguments, user);
    SandboxTestRun run = SpawnedTestProcess(argv.first(), argv.mid(1), inheritedNumbers(command)).finish();
    command.inherited.clear();
    run.started = vosk::ShellSessions::sandboxStarted(command.statusReader.get());
    return run;
}

SandboxTestRun runPlain(const QStringList& arguments)
{
    // The first argument is both executable and argv[0]; posix_spawn does not search PATH, so it
    // must be a path.
    return SpawnedTestProcess(arguments.first(), arguments).finish();
}

void handOver(const QString& folder, SandboxUser user)
{
    if (user != SandboxUser::nobody)
        return;
    const QByteArray root = QFile::encodeName(folder);
    if (::lchown(root.constData(), nobodyUid, nobodyUid) != 0)
        return;
    // The iterator does not yield the folder itself, hence the separate call above; lchown changes
    // links rather than their targets.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        (void)::lchown(QFile::encodeName(entries.next()).constData(), nobodyUid, nobodyUid);
}

} // namespace shelltests
