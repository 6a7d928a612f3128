#include "Core/Shell/ProcessGroupMembers.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <dirent.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace vosk {

namespace {

// The group is field 5 of /proc/<pid>/stat, counted after the name, which
// ends at the last ")" and may itself hold spaces and brackets.
std::optional<pid_t> groupOf(const char* pidText)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pidText)));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    // After the name: state, parent, group.
    if (fields.size() < 3)
        return std::nullopt;
    bool ok = false;
    const int group = fields[2].toInt(&ok);
    return ok ? std::optional<pid_t>(group) : std::nullopt;
}

bool isNumber(const char* name)
{
    if (*name == '\0')
        return false;
    for (const char* character = name; *character != '\0'; ++character) {
        if (*character < '0' || *character > '9')
            return false;
    }
    return true;
}

} // namespace

std::vector<pid_t> processGroupMembers(pid_t group, std::size_t limit)
{
    std::vector<pid_t> members;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc || group <= 0)
        return members;
    while (members.size() < limit) {
        const dirent* entry = readdir(proc.get());
        if (!entry)
            break;
        if (!isNumber(entry->d_name))
            continue;
        if (groupOf(entry->d_name) == group)
            members.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    return members;
}

} // namespace vosk
