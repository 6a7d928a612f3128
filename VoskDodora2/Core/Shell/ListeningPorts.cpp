#include "Core/Shell/ListeningPorts.h"

#include "Core/Shell/ProcessGroupMembers.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>

#include <unistd.h>

#include <array>
#include <set>

namespace vosk {

namespace {

constexpr std::size_t groupMemberLimit = 512;
const QByteArray listenState("0A");

// The text of a link in /proc ("net:[4026531840]", "socket:[123]").
QByteArray linkText(const QString& path)
{
    std::array<char, 128> buffer{};
    const ssize_t length = readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    return length > 0 ? QByteArray(buffer.data(), length) : QByteArray();
}

QByteArray networkNamespaceOf(const QString& pid)
{
    return linkText(QStringLiteral("/proc/") + pid + QStringLiteral("/ns/net"));
}

// Socket inode → port of every listening TCP socket in this namespace.
QHash<QByteArray, quint16> listeningSockets()
{
    QHash<QByteArray, quint16> sockets;
    for (const QString& table : {QStringLiteral("/proc/self/net/tcp"), QStringLiteral("/proc/self/net/tcp6")}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // sl local remote st tx:rx tr:when retrnsmt uid timeout inode
            if (fields.size() < 10 || fields[3] != listenState)
                continue;
            bool ok = false;
            const quint16 port = static_cast<quint16>(fields[1].mid(fields[1].lastIndexOf(':') + 1).toUInt(&ok, 16));
            if (ok && port != 0)
                sockets.insert(fields[9], port);
        }
    }
    return sockets;
}

QSet<QByteArray> socketInodesOf(const QString& pid)
{
    QSet<QByteArray> inodes;
    const QDir descriptors(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"));
    for (const QString& name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray link = linkText(descriptors.filePath(name));
        if (link.startsWith("socket:[") && link.endsWith(']'))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    return inodes;
}

} // namespace

std::vector<quint16> listeningPorts(pid_t group)
{
    const std::vector<pid_t> members = processGroupMembers(group, groupMemberLimit);
    if (members.empty())
        return {};
    const QByteArray ownNamespace = networkNamespaceOf(QStringLiteral("self"));
    const QHash<QByteArray, quint16> sockets = listeningSockets();
    std::set<quint16> ports;
    for (const pid_t member : members) {
        const QString pid = QString::number(member);
        if (networkNamespaceOf(pid) != ownNamespace)
            continue;
        for (const QByteArray& inode : socketInodesOf(pid)) {
            const auto found = sockets.constFind(inode);
            if (found != sockets.constEnd())
                ports.insert(found.value());
        }
    }
    return {ports.begin(), ports.end()};
}

} // namespace vosk
