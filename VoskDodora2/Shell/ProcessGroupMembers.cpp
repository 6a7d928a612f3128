#include "Shell/ProcessGroupMembers.h"

#include <QByteArray>
#include <QFile>
#include <dirent.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

namespace vosk::ShellSessions {

namespace {

// /proc/<pid>/stat: "pid (name) state ppid pgrp ..."; the name may hold
// spaces and parentheses, so the fields are read after its last ")".
// A zombie counts as no member: it holds no descriptors and takes no
// signal, and one whose parent ended waits for the system's init.
pid_t liveProcessGroupOf(const char* pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QLatin1String(pid)));
    if (!stat.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    const QByteArray line = stat.read(4096);
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    if (fields.size() < 3 || fields[0] == "Z")
        return -1;
    return pid_t(fields[2].toInt());
}

bool isProcessNumber(const char* name)
{
    return *name != '\0' && std::strspn(name, "0123456789") == std::strlen(name);
}

} // namespace

std::vector<pid_t> processGroupMembers(pid_t group, std::size_t limit)
{
    std::vector<pid_t> members;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return members;
    while (const dirent* entry = ::readdir(processes)) {
        if (members.size() >= limit)
            break;
        if (isProcessNumber(entry->d_name) && liveProcessGroupOf(entry->d_name) == group)
            members.push_back(pid_t(std::atoi(entry->d_name)));
    }
    ::closedir(processes);
    return members;
}

void terminateSandboxedGroup(pid_t group)
{
    // Never the caller's own group or the whole system.
    if (group <= 1 || group == ::getpgrp())
        return;
    for (const pid_t member : processGroupMembers(group, 4096)) {
        if (member != group)
            ::kill(member, SIGTERM);
    }
}

} // namespace vosk::ShellSessions
