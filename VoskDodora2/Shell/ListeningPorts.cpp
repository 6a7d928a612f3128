/*
 * Finds the TCP ports of a process group by joining two views of /proc: the socket inodes among
 * the members' descriptors, and the inode column of the kernel's TCP tables. listeningPorts
 * gathers the inodes first, then scans the IPv4 and IPv6 tables for listening rows that carry one
 * of them. Nothing is kept between calls, so an answer is a snapshot.
 */
#include "Shell/ListeningPorts.h"

#include "Shell/ProcessGroupMembers.h"

#include <QFile>
#include <QSet>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>

namespace vosk::ShellSessions {

namespace {

constexpr std::size_t maximumProcesses = 512;
// st (connection state) of a listening socket in /proc/net/tcp.
constexpr char listenState[] = "0A";

QByteArray linkTarget(const QByteArray& path)
{
    char target[256];
    const ssize_t length = ::readlink(path.constData(), target, sizeof target);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

QByteArray networkNamespaceOf(const QByteArray& process)
{
    return linkTarget("/proc/" + process + "/ns/net");
}

// "socket:[12345]" → 12345, for every socket among the process's descriptors.
void collectSocketInodes(pid_t pid, QSet<QByteArray>& inodes)
{
    static const QByteArray prefix("socket:[");
    const QByteArray folder = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR* descriptors = ::opendir(folder.constData());
    // A process that has ended, or whose descriptors may not be read, adds nothing.
    if (descriptors == nullptr)
        return;
    while (const dirent* entry = ::readdir(descriptors)) {
        // The "." and ".." entries are not links, so their target is empty and fails the prefix
        // test.
        const QByteArray target = linkTarget(folder + '/' + entry->d_name);
        if (target.startsWith(prefix) && target.endsWith(']'))
            inodes.insert(target.mid(prefix.size(), target.size() - prefix.size() - 1));
    }
    ::closedir(descriptors);
}

// Lines of /proc/net/tcp(6): "sl local_address rem_address st ... uid timeout inode".
void collectListeningPorts(const QString& table, const QSet<QByteArray>& inodes, QList<quint16>& ports)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return;
    file.readLine(); // the header
    while (!file.atEnd()) {
        // simplified() drops the leading padding and joins runs of spaces, which fixes the
        // positions: 1 local address, 3 state, 9 inode.
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() < 10 || fields[3] != listenState || !inodes.contains(fields[9]))
            continue;
        const QByteArray localAddress = fields[1];
        bool valid = false;
        // The port is the hexadecimal part after the last colon: "0100007F:1F90" gives 8080.
        const uint port = localAddress.mid(localAddress.lastIndexOf(':') + 1).toUInt(&valid, 16);
        // A port open on both IPv4 and IPv6 is listed once.
        if (valid && !ports.contains(quint16(port)))
            ports.append(quint16(port));
    }
}

} // namespace

QList<quint16> listeningPorts(pid_t group)
{
    const QString ownNamespace = networkNamespaceOf("self");
    QSet<QByteArray> inodes;
    for (const pid_t member : processGroupMembers(group, maximumProcesses)) {
        if (networkNamespaceOf(QByteArray::number(member)) == ownNamespace)
            collectSocketInodes(member, inodes);
    }
    QList<quint16> ports;
    if (inodes.isEmpty())
        return ports;
    collectListeningPorts(QStringLiteral("/proc/self/net/tcp"), inodes, ports);
    collectListeningPorts(QStringLiteral("/proc/self/net/tcp6"), inodes, ports);
    std::sort(ports.begin(), ports.end());
    return ports;
}

} // namespace vosk::ShellSessions
