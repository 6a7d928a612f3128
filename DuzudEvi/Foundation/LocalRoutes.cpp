/*
 * Asks the kernel about routes over a netlink socket, in two ways. One requests a dump of every
 * route and walks the batches of messages that come back, keeping the local table's local prefixes
 * until the end marker arrives. The other sends a question about a single address and reads the
 * type of the one route in the answer. Each call opens its own socket, so no state is shared
 * between calls. A failed or incomplete exchange yields no value, which callers must keep apart
 * from an empty list or false.
 */
#include "Foundation/LocalRoutes.h"

#include "Foundation/FileDescriptor.h"

#include <QByteArray>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

namespace duzudevi {

namespace {

using Prefix = QPair<QHostAddress, int>;

// Sends the dump request; the answer is left on the socket for readBatch to collect.
bool askForEveryRoute(int route)
{
    // Netlink expects the route header right behind the message header. The braces zero every
    // field not set below, so no filter is sent by accident.
    struct {
        nlmsghdr header;
        rtmsg route;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof request.route);
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    // No single family, so that one dump covers both IPv4 and IPv6.
    request.route.rtm_family = AF_UNSPEC;
    return ::send(route, &request, request.header.nlmsg_len, 0) == ssize_t(request.header.nlmsg_len);
}

// Turns a destination attribute into an address. A payload whose size does not fit the family
// gives a null address, which makes localPrefixOf drop the route.
QHostAddress addressOf(int family, const rtattr* destination)
{
    const auto* bytes = static_cast<const quint8*>(RTA_DATA(destination));
    // The bytes arrive in network order while this constructor takes a number in host order: 127,
    // 0, 0, 1 becomes 0x7F000001.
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
    // This header field has only 8 bits. An RTA_TABLE attribute carries the full table number and
    // replaces it below, so the table can be judged only after the loop.
    unsigned table = route->rtm_table;
    // No destination is the whole address space.
    QHostAddress destination(route->rtm_family == AF_INET ? QHostAddress::AnyIPv4 : QHostAddress::AnyIPv6);
    int length = int(RTM_PAYLOAD(message));
    // RTA_OK checks that the attribute fits in the bytes left, and RTA_NEXT lowers length as it
    // steps on.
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

// Whether to read on, stop with a complete list, or give up. Both take and readBatch answer with
// it, so one message's verdict passes straight up to read.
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
    // Messages of other types are skipped, as are routes that localPrefixOf turns down.
    return Reading::more;
}

// One batch of the kernel's answer, its local routes added to `prefixes`.
Reading readBatch(int route, QByteArray& batch, QList<Prefix>& prefixes)
{
    // With MSG_TRUNC, recv reports the full length of the message even when the buffer is smaller,
    // which is how the check after the loop notices a cut.
    ssize_t received = 0;
    do
        received = ::recv(route, batch.data(), batch.size(), MSG_TRUNC);
    while (received < 0 && errno == EINTR);
    // A batch cut short would lose routes.
    if (received <= 0 || received > batch.size())
        return Reading::failed;
    for (qsizetype offset = 0; offset + qsizetype(sizeof(nlmsghdr)) <= received;) {
        const auto* message = reinterpret_cast<const nlmsghdr*>(batch.constData() + offset);
        // A length below the header's size could keep the loop on the same spot, and one past the
        // received bytes would read stale buffer content.
        if (message->nlmsg_len < sizeof(nlmsghdr) || offset + qsizetype(message->nlmsg_len) > received)
            return Reading::failed;
        if (const Reading reading = take(message, prefixes); reading != Reading::more)
            return reading;
        // Messages start at multiples of 4 bytes, so one of 61 bytes is followed by the next at
        // 64.
        offset += NLMSG_ALIGN(message->nlmsg_len);
    }
    return Reading::more;
}

// A question for the kernel's route to one address.
struct RouteQuestion {
    // The fields are sent as they lie in memory, so their order is the wire format: 16 bytes of
    // header, 12 of route, 4 of attribute header, then the address.
    nlmsghdr header;
    rtmsg route;
    rtattr destinationAttribute;
    quint8 destination[16];
};

std::optional<RouteQuestion> routeQuestionFor(const QHostAddress& address)
{
    RouteQuestion question{};
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    qsizetype length = 0;
    if (isIPv4) {
        const quint32 inNetworkOrder = qToBigEndian(ipv4);
        std::memcpy(question.destination, &inNetworkOrder, sizeof inNetworkOrder);
        length = sizeof inNetworkOrder;
        question.route.rtm_family = AF_INET;
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(question.destination, bytes.c, sizeof bytes.c);
        length = sizeof bytes.c;
        question.route.rtm_family = AF_INET6;
    } else {
        return std::nullopt;
    }
    // The full length in bits, 32 or 128: the question is about one address, not a subnet.
    question.route.rtm_dst_len = quint8(length * 8);
    question.destinationAttribute.rta_type = RTA_DST;
    question.destinationAttribute.rta_len = RTA_LENGTH(length);
    // 28 + 8 = 36 bytes for IPv4 and 28 + 20 = 48 for IPv6. The sender goes by this length, so the
    // unused end of the destination array stays behind for IPv4.
    question.header.nlmsg_len = NLMSG_LENGTH(sizeof question.route) + RTA_LENGTH(length);
    question.header.nlmsg_type = RTM_GETROUTE;
    // Without the dump flag the kernel looks up the one route it would use.
    question.header.nlmsg_flags = NLM_F_REQUEST;
    question.header.nlmsg_seq = 1;
    return question;
}

// The kernel's answer to a route question: the route's type, or that it has
// no route there.
std::optional<bool> isLocalRouteIn(const QByteArray& answer, ssize_t received)
{
    // Covers a failed recv (-1), a message too short for a header, and one larger than the buffer.
    if (received < ssize_t(sizeof(nlmsghdr)) || received > answer.size())
        return std::nullopt;
    const auto* message = reinterpret_cast<const nlmsghdr*>(answer.constData());
    if (message->nlmsg_len > quint32(received))
        return std::nullopt;
    if (message->nlmsg_type == RTM_NEWROUTE && message->nlmsg_len >= NLMSG_LENGTH(sizeof(rtmsg)))
        return static_cast<const rtmsg*>(NLMSG_DATA(message))->rtm_type == RTN_LOCAL;
    if (message->nlmsg_type == NLMSG_ERROR && message->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
        // The kernel reports errors as negative errno values.
        const int error = -static_cast<const nlmsgerr*>(NLMSG_DATA(message))->error;
        // No way there is no way here either.
        if (error == ENETUNREACH || error == EHOSTUNREACH)
            return false;
    }
    // Any other error or message type says nothing about the address, so it must not pass for
    // false.
    return std::nullopt;
}

} // namespace

std::optional<bool> LocalRoutes::deliversHere(const QHostAddress& address)
{
    const std::optional<RouteQuestion> question = routeQuestionFor(address);
    const FileDescriptor route(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!question || !route.isValid()
        || ::send(route.get(), &*question, question->header.nlmsg_len, 0) != ssize_t(question->header.nlmsg_len))
        return std::nullopt;
    // Larger than one route's answer.
    QByteArray answer(8 * 1024, Qt::Uninitialized);
    ssize_t received = 0;
    do
        received = ::recv(route.get(), answer.data(), answer.size(), MSG_TRUNC);
    while (received < 0 && errno == EINTR);
    return isLocalRouteIn(answer, received);
}

std::optional<QList<QPair<QHostAddress, int>>> LocalRoutes::read()
{
    const FileDescriptor route(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!route.isValid() || !askForEveryRoute(route.get()))
        return std::nullopt;
    // Larger than any batch the kernel sends a dump in.
    QByteArray batch(64 * 1024, Qt::Uninitialized);
    QList<Prefix> prefixes;
    // One dump spans several batches. Prefixes gathered before a failure are thrown away, so a
    // caller never takes a partial list for the whole.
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
