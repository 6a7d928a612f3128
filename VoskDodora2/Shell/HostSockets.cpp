#include "Shell/HostSockets.h"

#include "Shell/SandboxRoots.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::ShellSessions {

namespace {

// A row of /proc/net/unix: "Num: RefCount Protocol Flags Type St Inode Path",
// the path last and absent for an unnamed socket. A path may hold spaces.
constexpr int fieldsBeforePath = 7;

QByteArray pathOfRow(const QByteArray& row)
{
    qsizetype position = 0;
    for (int field = 0; field < fieldsBeforePath; ++field) {
        while (position < row.size() && row[position] == ' ')
            ++position;
        while (position < row.size() && row[position] != ' ')
            ++position;
    }
    return position + 1 < row.size() ? row.mid(position + 1) : QByteArray();
}

bool isSocket(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

gid_t primaryGroup(uid_t user)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    return ::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found ? found->pw_gid : gid_t(user);
}

// By the folders' modes, for a user other than the app's own, with no
// group but its primary one (as the sandbox tests run "nobody").
bool otherUserReachesPath(const QString& path, uid_t user)
{
    const gid_t group = primaryGroup(user);
    for (QString folder = QFileInfo(path).path();; folder = QFileInfo(folder).path()) {
        struct stat status {};
        if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
            return false;
        const mode_t search = status.st_uid == user ? S_IXUSR : status.st_gid == group ? S_IXGRP : S_IXOTH;
        if ((status.st_mode & search) == 0)
            return false;
        if (folder == QLatin1String("/"))
            return true;
    }
}

} // namespace

bool userReachesPath(const QString& path, uid_t user)
{
    if (user == 0)
        return true;
    // The app's own user: the system's answer counts every group and ACL.
    if (user == ::getuid())
        return ::access(QFile::encodeName(path).constData(), F_OK) == 0;
    return otherUserReachesPath(path, user);
}

QStringList hostSocketPaths(uid_t user)
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    QSet<QString> seen;
    table.readLine(); // the heading
    while (!table.atEnd()) {
        QByteArray row = table.readLine();
        if (row.endsWith('\n'))
            row.chop(1);
        const QByteArray path = pathOfRow(row);
        // '@' begins an abstract name.
        if (!path.startsWith('/'))
            continue;
        const QString resolved = canonicalPath(QFile::decodeName(path));
        if (resolved.isEmpty() || seen.contains(resolved) || !isSocket(resolved) || !userReachesPath(resolved, user))
            continue;
        seen.insert(resolved);
        paths.append(resolved);
    }
    return paths;
}

} // namespace vosk::ShellSessions
