#include "Foundation/ThisComputerAddresses.h"

#include "Foundation/AddressChangeNotices.h"
#include "Foundation/LocalRoutes.h"

#include <QHostAddress>
#include <QList>

#include <algorithm>
#include <bit>
#include <mutex>
#include <numeric>
#include <optional>

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace duzudevi {

namespace {

// One address of an interface (on a loopback interface, its prefix), or a
// prefix a local route brings.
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

// The interfaces' addresses and the local routes, read together.
std::optional<QList<OwnNetwork>> readOwnNetworks()
{
    std::optional<QList<OwnNetwork>> networks = readInterfaces();
    const std::optional<QList<QPair<QHostAddress, int>>> routed = LocalRoutes::read();
    if (!networks || !routed)
        return std::nullopt;
    for (const auto& [address, prefixLength] : *routed)
        networks->append(OwnNetwork{withoutIPv4MappingOrScope(address), prefixLength});
    return networks;
}

// This computer's networks as they stand: read once, and again after any
// notice. The notices are taken before the networks are read, so a change
// is never missed: one made during a reading leaves its notice for the next
// question.
class OwnNetworkWatch {
public:
    bool contains(const QHostAddress& address)
    {
        std::scoped_lock lock(m_mutex);
        if (m_notices.take() || m_unread) {
            // A failed reading keeps the last one and is tried again next time.
            const std::optional<QList<OwnNetwork>> read = readOwnNetworks();
            m_unread = !read;
            if (read)
                m_networks = *read;
        }
        return std::any_of(m_networks.cbegin(), m_networks.cend(), [&](const OwnNetwork& network) {
            return address.isInSubnet(network.address, network.prefixLength);
        });
    }

private:
    std::mutex m_mutex;
    AddressChangeNotices m_notices;
    bool m_unread = true;
    QList<OwnNetwork> m_networks;
};

OwnNetworkWatch& ownNetworkWatch()
{
    // One for the process: the networks are the whole computer's.
    static OwnNetworkWatch watch;
    return watch;
}

} // namespace

bool ThisComputerAddresses::contains(const QHostAddress& address)
{
    const QHostAddress plain = withoutIPv4MappingOrScope(address);
    if (plain.isLoopback())
        return true;
    return ownNetworkWatch().contains(plain);
}

} // namespace duzudevi
