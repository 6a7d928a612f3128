#include "Foundation/ThisComputerAddresses.h"

#include <QHostAddress>
#include <QList>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <mutex>
#include <numeric>
#include <optional>

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace duzudevi {

namespace {

// One address of an interface, or on a loopback interface its prefix.
struct OwnNetwork {
    QHostAddress address;
    int prefixLength = 0;
};

QHostAddress withoutIPv4MappingOrScope(const QHostAddress& address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return QHostAddress(ipv4);
    QHostAddress plain = address;
    plain.setScopeId(QString());
    return plain;
}

int prefixLengthOf(const sockaddr* netmask)
{
    const QHostAddress mask(netmask);
    if (mask.protocol() == QAbstractSocket::IPv4Protocol)
        return std::popcount(mask.toIPv4Address());
    const Q_IPV6ADDR bytes = mask.toIPv6Address();
    return std::accumulate(std::begin(bytes.c), std::end(bytes.c), 0,
                           [](int sum, quint8 byte) { return sum + std::popcount(byte); });
}

std::optional<QList<OwnNetwork>> readInterfaces()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return std::nullopt;
    QList<OwnNetwork> networks;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || (entry->ifa_addr->sa_family != AF_INET && entry->ifa_addr->sa_family != AF_INET6))
            continue;
        const QHostAddress address = withoutIPv4MappingOrScope(QHostAddress(entry->ifa_addr));
        const int wholeAddress = address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128;
        const bool bringsPrefix = (entry->ifa_flags & IFF_LOOPBACK) && entry->ifa_netmask;
        networks.append(OwnNetwork{address, bringsPrefix ? prefixLengthOf(entry->ifa_netmask) : wholeAddress});
    }
    freeifaddrs(interfaces);
    return networks;
}

// A socket that hears the kernel's notices of interface addresses added and
// removed; -1 when it cannot be made, and then every question reads the
// interfaces afresh.
int openChangeNotices()
{
    const int notices = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (notices < 0)
        return -1;
    sockaddr_nl groups{};
    groups.nl_family = AF_NETLINK;
    groups.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (bind(notices, reinterpret_cast<const sockaddr*>(&groups), sizeof groups) != 0) {
        close(notices);
        return -1;
    }
    return notices;
}

// The interfaces as they stand: read once, and again after any notice. The
// kernel queues a notice before the change it reports returns to whoever
// made it, and the notices are taken before the interfaces are read, so a
// change is never missed: one made during a reading leaves its notice for
// the next question.
class InterfaceWatch {
public:
    InterfaceWatch()
        : m_notices(openChangeNotices())
    {
    }

    ~InterfaceWatch()
    {
        if (m_notices >= 0)
            close(m_notices);
    }

    InterfaceWatch(const InterfaceWatch&) = delete;
    InterfaceWatch& operator=(const InterfaceWatch&) = delete;

    bool contains(const QHostAddress& address)
    {
        std::scoped_lock lock(m_mutex);
        if (tookNotices() || m_unread) {
            // A failed reading keeps the last one and is tried again next time.
            const std::optional<QList<OwnNetwork>> read = readInterfaces();
            m_unread = !read;
            if (read)
                m_networks = *read;
        }
        return std::any_of(m_networks.cbegin(), m_networks.cend(), [&](const OwnNetwork& network) {
            return address.isInSubnet(network.address, network.prefixLength);
        });
    }

private:
    // Whether any notice came since the last question (or so many that the
    // kernel dropped some); always without the socket.
    bool tookNotices()
    {
        if (m_notices < 0)
            return true;
        bool took = false;
        char notice[4096];
        for (;;) {
            const ssize_t received = recv(m_notices, notice, sizeof notice, MSG_DONTWAIT);
            if (received > 0 || (received < 0 && errno == ENOBUFS))
                took = true;
            else if (received < 0 && errno == EINTR)
                continue;
            else
                return took;
        }
    }

    std::mutex m_mutex;
    const int m_notices;
    bool m_unread = true;
    QList<OwnNetwork> m_networks;
};

InterfaceWatch& interfaceWatch()
{
    // One for the process: the interfaces are the whole computer's.
    static InterfaceWatch watch;
    return watch;
}

} // namespace

bool ThisComputerAddresses::contains(const QHostAddress& address)
{
    const QHostAddress plain = withoutIPv4MappingOrScope(address);
    if (plain.isLoopback())
        return true;
    return interfaceWatch().contains(plain);
}

} // namespace duzudevi
