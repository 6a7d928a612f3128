#include "Core/Shell/ListeningPorts.h"

#include "Core/Shell/ProcessGroupMembers.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>

#include <dirent.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

namespace vosk {

namespace {

constexpr std::size_t groupMemberLimit = 512;
const QByteArray listenState("0A");

using ListeningSockets = QHash<QByteArray, quint16>;

// Socket inode → port, from the kernel's socket tables as text: the slow way
// (the kernel formats every socket, listening or not), for a kernel that
// refuses the socket-diagnostics query.
ListeningSockets listeningSocketsFromTables()
{
    ListeningSockets sockets;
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

// Adds the listening TCP sockets of one address family, as the kernel's
// socket-diagnostics query reports them; false when the query failed.
bool addListeningSockets(int socket, std::uint8_t family, ListeningSockets& sockets)
{
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } query{};
    query.header.nlmsg_len = sizeof(query);
    query.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    query.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    query.request.sdiag_family = family;
    query.request.sdiag_protocol = IPPROTO_TCP;
    query.request.idiag_states = 1U << TCP_LISTEN;
    if (send(socket, &query, sizeof(query), 0) != ssize_t(sizeof(query)))
        return false;
    alignas(nlmsghdr) std::array<char, 16384> buffer{};
    for (;;) {
        const ssize_t received = recv(socket, buffer.data(), buffer.size(), 0);
        if (received <= 0)
            return false;
        int remaining = int(received);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(message, remaining);
             message = NLMSG_NEXT(message, remaining)) {
            if (message->nlmsg_type == NLMSG_DONE)
                return true;
            if (message->nlmsg_type == NLMSG_ERROR)
                return false;
            const auto* socketInfo = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
            const quint16 port = ntohs(socketInfo->id.idiag_sport);
            if (port != 0)
                sockets.insert(QByteArray::number(socketInfo->idiag_inode), port);
        }
    }
}

// Socket inode → port of every listening TCP socket in this namespace. The
// kernel picks the listening ones itself, so a machine with many
// connections costs no more than one with few.
ListeningSockets listeningSockets()
{
    const int socket = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (socket < 0)
        return listeningSocketsFromTables();
    ListeningSockets sockets;
    const bool answered = addListeningSockets(socket, AF_INET, sockets) && addListeningSockets(socket, AF_INET6, sockets);
    ::close(socket);
    return answered ? sockets : listeningSocketsFromTables();
}

// The inodes of the sockets the process holds open ("socket:[123]" links in
// its descriptor folder).
QSet<QByteArray> socketInodesOf(pid_t pid)
{
    QSet<QByteArray> inodes;
    const QByteArray folder = "/proc/" + QByteArray::number(pid) + "/fd";
    const std::unique_ptr<DIR, int (*)(DIR*)> descriptors(opendir(folder.constData()), closedir);
    if (!descriptors)
        return inodes;
    static constexpr std::string_view socketPrefix = "socket:[";
    while (const dirent* entry = readdir(descriptors.get())) {
        if (entry->d_name[0] == '.')
            continue;
        std::array<char, 64> link{};
        const ssize_t length = readlinkat(dirfd(descriptors.get()), entry->d_name, link.data(), link.size());
        const std::string_view text(link.data(), length > 0 ? std::size_t(length) : 0);
        if (!text.starts_with(socketPrefix) || !text.ends_with(']'))
            continue;
        const std::string_view inode = text.substr(socketPrefix.size(), text.size() - socketPrefix.size() - 1);
        inodes.insert(QByteArray(inode.data(), qsizetype(inode.size())));
    }
    return inodes;
}

} // namespace

// A socket of a process in another network namespace is never in this
// namespace's table, so the table alone keeps sandboxed ports out.
std::vector<quint16> listeningPorts(pid_t group)
{
    const std::vector<pid_t> members = processGroupMembers(group, groupMemberLimit);
    if (members.empty())
        return {};
    const ListeningSockets sockets = listeningSockets();
    std::set<quint16> ports;
    for (const pid_t member : members) {
        for (const QByteArray& inode : socketInodesOf(member)) {
            const auto found = sockets.constFind(inode);
            if (found != sockets.constEnd())
                ports.insert(found.value());
        }
    }
    return {ports.begin(), ports.end()};
}

} // namespace vosk
