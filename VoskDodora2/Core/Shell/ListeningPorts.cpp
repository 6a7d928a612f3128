#include "Core/Shell/ListeningPorts.h"

#include "Core/Shell/ProcessGroupMembers.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <dirent.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

namespace vosk {

namespace {

// Reading descriptor folders is kernel work that scales over cores; below
// this many processes a thread costs more than it saves.
constexpr std::size_t membersPerScanner = 64;
constexpr unsigned scannerLimit = 4;
const QByteArray listenState("0A");

using SocketInode = std::uint64_t;
using ListeningSockets = QHash<SocketInode, quint16>;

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
            bool portRead = false;
            bool inodeRead = false;
            const quint16 port =
                static_cast<quint16>(fields[1].mid(fields[1].lastIndexOf(':') + 1).toUInt(&portRead, 16));
            const SocketInode inode = fields[9].toULongLong(&inodeRead);
            if (portRead && inodeRead && port != 0)
                sockets.insert(inode, port);
        }
    }
    return sockets;
}

// What NLMSG_OK checks, without its comparison of the unsigned length with
// the signed count that the kernel's macro leaves to the compiler to warn about.
bool holdsWholeMessage(const nlmsghdr* message, int remaining)
{
    return remaining >= int(sizeof(nlmsghdr)) && message->nlmsg_len >= sizeof(nlmsghdr)
        && message->nlmsg_len <= unsigned(remaining);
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
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer.data()); holdsWholeMessage(message, remaining);
             message = NLMSG_NEXT(message, remaining)) {
            if (message->nlmsg_type == NLMSG_DONE)
                return true;
            if (message->nlmsg_type == NLMSG_ERROR)
                return false;
            const auto* socketInfo = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
            const quint16 port = ntohs(socketInfo->id.idiag_sport);
            if (port != 0)
                sockets.insert(socketInfo->idiag_inode, port);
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

// The inode of a descriptor link that names a socket ("socket:[123]").
std::optional<SocketInode> socketInode(std::string_view link)
{
    static constexpr std::string_view socketPrefix = "socket:[";
    if (!link.starts_with(socketPrefix) || !link.ends_with(']'))
        return std::nullopt;
    const std::string_view digits = link.substr(socketPrefix.size(), link.size() - socketPrefix.size() - 1);
    SocketInode inode = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), inode);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return inode;
}

// Adds the ports of the listening sockets the process holds open.
void addPortsHeldBy(pid_t pid, const ListeningSockets& sockets, std::set<quint16>& ports)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    const std::unique_ptr<DIR, int (*)(DIR*)> descriptors(opendir(folder.c_str()), closedir);
    if (!descriptors)
        return;
    while (const dirent* entry = readdir(descriptors.get())) {
        if (entry->d_name[0] == '.')
            continue;
        std::array<char, 64> link{};
        const ssize_t length = readlinkat(dirfd(descriptors.get()), entry->d_name, link.data(), link.size());
        if (length <= 0)
            continue;
        const std::optional<SocketInode> inode = socketInode(std::string_view(link.data(), std::size_t(length)));
        if (!inode)
            continue;
        const auto found = sockets.constFind(*inode);
        if (found != sockets.constEnd())
            ports.insert(found.value());
    }
}

// The group's ports, its members' descriptor folders read on a few threads
// at once: a large group would otherwise keep a readiness round waiting.
std::set<quint16> portsHeldBy(const std::vector<pid_t>& members, const ListeningSockets& sockets)
{
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t scanners =
        std::min<std::size_t>({std::size_t(scannerLimit), std::size_t(cores), 1 + members.size() / membersPerScanner});
    std::vector<std::set<quint16>> found(scanners);
    {
        std::vector<std::jthread> threads;
        for (std::size_t scanner = 1; scanner < scanners; ++scanner) {
            threads.emplace_back([&, scanner] {
                for (std::size_t index = scanner; index < members.size(); index += scanners)
                    addPortsHeldBy(members[index], sockets, found[scanner]);
            });
        }
        for (std::size_t index = 0; index < members.size(); index += scanners)
            addPortsHeldBy(members[index], sockets, found[0]);
    }
    std::set<quint16> ports;
    for (const std::set<quint16>& some : found)
        ports.insert(some.begin(), some.end());
    return ports;
}

} // namespace

// A socket of a process in another network namespace is never in this
// namespace's table, so the table alone keeps sandboxed ports out.
std::vector<quint16> listeningPorts(pid_t group)
{
    const std::vector<pid_t> members = processGroupMembers(group, processGroupMemberLimit);
    if (members.empty())
        return {};
    const ListeningSockets sockets = listeningSockets();
    if (sockets.isEmpty())
        return {};
    const std::set<quint16> ports = portsHeldBy(members, sockets);
    return {ports.begin(), ports.end()};
}

} // namespace vosk
