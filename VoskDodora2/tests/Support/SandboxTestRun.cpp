#include "Support/SandboxTestRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern char** environ;

namespace tests {

namespace {

struct SpawnPlan {
    QString program;
    QStringList arguments;
    std::vector<std::pair<int, int>> inherited; // (descriptor here, number in the child)
};

QByteArray readAll(int descriptor)
{
    QByteArray output;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0)
            output.append(buffer, count);
        else if (count < 0 && errno == EINTR)
            continue;
        else
            return output;
    }
}

SandboxTestRun spawnAndWait(const SpawnPlan& plan)
{
    SandboxTestRun run;
    int outputPipe[2];
    if (::pipe2(outputPipe, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, outputPipe[1], 2);
    int highest = 2;
    // Copies above every target number first, so no dup2 overwrites a
    // descriptor that a later one still reads.
    std::vector<int> copies;
    for (const auto& [descriptor, childNumber] : plan.inherited) {
        copies.push_back(::fcntl(descriptor, F_DUPFD_CLOEXEC, 100));
        posix_spawn_file_actions_adddup2(&actions, copies.back(), childNumber);
        highest = std::max(highest, childNumber);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, highest + 1);
    std::vector<QByteArray> argumentBytes;
    for (const QString& argument : plan.arguments)
        argumentBytes.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, QFile::encodeName(plan.program).constData(), &actions, nullptr,
                                   argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (const int copy : copies)
        ::close(copy);
    ::close(outputPipe[1]);
    if (result == 0) {
        run.output = QString::fromUtf8(readAll(outputPipe[0]));
        ::waitpid(pid, &run.exitStatus, 0);
    }
    ::close(outputPipe[0]);
    return run;
}

} // namespace

SandboxTestRun runSandboxed(vosk::ShellSessions::SandboxedCommand command, SandboxUser user)
{
    SpawnPlan plan{command.program, command.arguments, {}};
    if (user == SandboxUser::nobody) {
        plan.program = QStringLiteral("/usr/bin/setpriv");
        plan.arguments = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                     QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                                     QStringLiteral("--"), command.program}
            + command.arguments.mid(1);
    }
    for (const auto& inherited : command.inherited)
        plan.inherited.emplace_back(inherited.descriptor.get(), inherited.childNumber);
    SandboxTestRun run = spawnAndWait(plan);
    command.inherited.clear();
    run.started = vosk::ShellSessions::sandboxStarted(command.statusReader.get());
    return run;
}

SandboxTestRun runPlain(const QStringList& arguments)
{
    return spawnAndWait(SpawnPlan{arguments.first(), arguments, {}});
}

void handOver(const QString& folder, SandboxUser user)
{
    if (user != SandboxUser::nobody)
        return;
    const QByteArray root = QFile::encodeName(folder);
    if (::lchown(root.constData(), nobodyUid, nobodyUid) != 0)
        return;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        (void)::lchown(QFile::encodeName(entries.next()).constData(), nobodyUid, nobodyUid);
}

} // namespace tests
