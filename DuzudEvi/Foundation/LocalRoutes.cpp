#include "Foundation/LocalRoutes.h"

#include "Foundation/FileDescriptor.h"

#include <QByteArray>

#include <cerrno>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace duzudevi {

namespace {

using Prefix = QPair<QHostAddress, int>;

bool askForEveryRoute(int route)
{
    struct {
        nlmsghdr header;
        rtmsg route;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof request.route);
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.route.rtm_family = AF_UNSPEC;
    return ::send(route, &request, request.header.nlmsg_len, 0) == ssize_t(request.header.nlmsg_len);
}

QHostAddress addressOf(int family, const rtattr* destination)
{
    const auto* bytes = static_cast<const quint8*>(RTA_DATA(destination));
    if (family == AF_INET && RTA_PAYLOAD(destination) == 4)
        return QHostAddress(quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3]);
    if (family == AF_INET6 && RTA_PAYLOAD(destination) == 16)
        return QHostAddress(bytes);
    return QHostAddress();
}

// The route's prefix when it is a local one of the local table.
std::optional<Prefix> localPrefixOf(const nlmsghdr* message)
{
    const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(message));
    if (route->rtm_type != RTN_LOCAL || (route->rtm_family != AF_INET && route->rtm_family != AF_INET6))
        return std::nullopt;
    unsigned table = route->rtm_table;
    // No destination is the whole address space.
    QHostAddress destination(route->rtm_family == AF_INET ? QHostAddress::AnyIPv4 : QHostAddress::AnyIPv6);
    int length = int(RTM_PAYLOAD(message));
    for (const rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == RTA_TABLE && RTA_PAYLOAD(attribute) == sizeof(quint32))
            table = *static_cast<const quint32*>(RTA_DATA(attribute));
        else if (attribute->rta_type == RTA_DST)
            destination = addressOf(route->rtm_family, attribute);
    }
    if (table != RT_TABLE_LOCAL || destination.isNull())
        return std::nullopt;
    return Prefix{destination, route->rtm_dst_len};
}

enum class Reading { more, done, failed };

// One message of the kernel's answer: a route, its end, or its failure.
Reading take(const nlmsghdr* message, QList<Prefix>& prefixes)
{
    // A dump that a change interrupted may have missed routes.
    if (message->nlmsg_type == NLMSG_ERROR || (message->nlmsg_flags & NLM_F_DUMP_INTR))
        return Reading::failed;
    if (message->nlmsg_type == NLMSG_DONE)
        return Reading::done;
    if (message->nlmsg_type == RTM_NEWROUTE) {
        if (const std::optional<Prefix> prefix = localPrefixOf(message))
            prefixes.append(*prefix);
    }
    return Reading::more;
}

// One batch of the kernel's answer, its local routes added to `prefixes`.
Reading readBatch(int route, QByteArray& batch, QList<Prefix>& prefixes)
{
    ssize_t received = 0;
    do
        received = ::recv(route, batch.data(), batch.size(), MSG_TRUNC);
    while (received < 0 && errno == EINTR);
    // A batch cut short would lose routes.
    if (received <= 0 || received > batch.size())
        return Reading::failed;
    for (qsizetype offset = 0; offset + qsizetype(sizeof(nlmsghdr)) <= received;) {
        const auto* message = reinterpret_cast<const nlmsghdr*>(batch.constData() + offset);
        if (message->nlmsg_len < sizeof(nlmsghdr) || offset + qsizetype(message->nlmsg_len) > received)
            return Reading::failed;
        if (const Reading reading = take(message, prefixes); reading != Reading::more)
            return reading;
        offset += NLMSG_ALIGN(message->nlmsg_len);
    }
    return Reading::more;
}

} // namespace

std::optional<QList<QPair<QHostAddress, int>>> LocalRoutes::read()
{
    const FileDescriptor route(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!route.isValid() || !askForEveryRoute(route.get()))
        return std::nullopt;
    // Larger than any batch the kernel sends a dump in.
    QByteArray batch(64 * 1024, Qt::Uninitialized);
    QList<Prefix> prefixes;
    for (;;) {
        switch (readBatch(route.get(), batch, prefixes)) {
        case Reading::more:
            continue;
        case Reading::done:
            return prefixes;
        case Reading::failed:
            return std::nullopt;
        }
    }
}

} // namespace duzudevi
