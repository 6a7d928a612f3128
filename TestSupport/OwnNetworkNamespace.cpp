/*
 * Runs a test again in a copy started with its own user and network namespaces, and changes the
 * network there. An environment variable tells the two runs apart: without it the test hands over
 * to runThisTestInside(), with it the same test goes on to addAddress() or runIp(). Adding an
 * address is one rtnetlink request and one answer over a socket opened for that call; other
 * changes go through the ip program.
 */
#include "OwnNetworkNamespace.h"

#include "BubblewrappedTestCopy.h"
#include "ScopedHangGuard.h"

#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport::OwnNetworkNamespace {

namespace {

constexpr char insideVariable[] = "TARNWICK_TEST_OWN_NETWORK_NAMESPACE";

// The whole file system as it is, a new user and network namespace, and the
// right to change that network.
BubblewrappedTestCopy copyInside()
{
    return BubblewrappedTestCopy{
        {QStringLiteral("--dev-bind"), QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("--unshare-user"),
         QStringLiteral("--unshare-net"), QStringLiteral("--cap-add"), QStringLiteral("CAP_NET_ADMIN"),
         QStringLiteral("--die-with-parent")},
        QString::fromLatin1(insideVariable), QStringLiteral("in its own network namespace"), 2 * hangLimit};
}

QByteArray bytesOf(const QHostAddress& address)
{
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 inNetworkOrder = qToBigEndian(address.toIPv4Address());
        return QByteArray(reinterpret_cast<const char*>(&inNetworkOrder), sizeof inNetworkOrder);
    }
    const Q_IPV6ADDR ipv6 = address.toIPv6Address();
    return QByteArray(reinterpret_cast<const char*>(ipv6.c), sizeof ipv6.c);
}

// An RTM_NEWADDR request for the loopback interface, with the address as
// both its local and its peer address, as iproute2 sends it.
struct NewAddressRequest {
    // The members lie in the order the message is sent, and nlmsg_len counts the bytes filled so
    // far. It starts at 24, header and address, which is where the attributes begin.
    nlmsghdr header;
    ifaddrmsg address;
    // Room for two IPv6 attributes of 20 bytes each, a 4-byte head and 16 of address; append()
    // does not check for more.
    char attributes[2 * RTA_SPACE(16)];

    NewAddressRequest(const QHostAddress& added, int prefixLength)
        : header{}
        , address{}
        , attributes{}
    {
        const bool isIPv4 = added.protocol() == QAbstractSocket::IPv4Protocol;
        header.nlmsg_len = NLMSG_LENGTH(sizeof address);
        header.nlmsg_type = RTM_NEWADDR;
        // NLM_F_ACK makes the kernel answer on success too, which acknowledgement() waits for.
        // With NLM_F_EXCL an address that is already there is refused with EEXIST.
        header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | NLM_F_CREATE | NLM_F_EXCL;
        header.nlmsg_seq = 1;
        address.ifa_family = isIPv4 ? AF_INET : AF_INET6;
        // A negative prefix length stands for the single address: 32 for IPv4, 128 for IPv6.
        address.ifa_prefixlen = quint8(prefixLength >= 0 ? prefixLength : (isIPv4 ? 32 : 128));
        // Usable at once: no duplicate detection holds an IPv6 address back.
        address.ifa_flags = isIPv4 ? 0 : IFA_F_NODAD;
        address.ifa_scope = RT_SCOPE_UNIVERSE;
        address.ifa_index = if_nametoindex("lo");
        const QByteArray bytes = bytesOf(added);
        for (const unsigned short type : {IFA_LOCAL, IFA_ADDRESS})
            append(type, bytes);
    }

    void append(unsigned short type, const QByteArray& value)
    {
        // Writes at the aligned end of the message, then moves that end: two IPv4 attributes of 8
        // bytes take the length from 24 to 32 to 40, two IPv6 ones to 64.
        auto* attribute = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(this) + NLMSG_ALIGN(header.nlmsg_len));
        attribute->rta_type = type;
        attribute->rta_len = RTA_LENGTH(value.size());
        std::memcpy(RTA_DATA(attribute), value.constData(), value.size());
        header.nlmsg_len = NLMSG_ALIGN(header.nlmsg_len) + RTA_ALIGN(attribute->rta_len);
    }
};

// The kernel's answer to a request sent on the socket: 0, or the error.
int acknowledgement(int route)
{
    alignas(nlmsghdr) char answer[1024];
    const ssize_t received = recv(route, answer, sizeof answer, 0);
    if (received < ssize_t(NLMSG_LENGTH(sizeof(nlmsgerr))))
        return received < 0 ? errno : EPROTO;
    const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
    if (reply->nlmsg_type != NLMSG_ERROR)
        return EPROTO;
    // The kernel reports errors as negative errno values, so -17 becomes 17 (EEXIST), and 0 stays
    // 0 for success.
    return -static_cast<const nlmsgerr*>(NLMSG_DATA(reply))->error;
}

} // namespace

bool isInside()
{
    // Only the variable's presence counts, not its value.
    return qEnvironmentVariableIsSet(insideVariable);
}

void runThisTestInside()
{
    const BubblewrappedTestCopy copy = copyInside();
    // GTEST_SKIP returns from this function only, so copy.run() is not reached; the calling test
    // has to return as well.
    if (const QString reason = copy.unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    copy.run();
}

void addAddress(const QHostAddress& address, int prefixLength)
{
    const int route = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (route < 0)
        throw std::runtime_error(std::string("no route socket: ") + std::strerror(errno));
    const NewAddressRequest request(address, prefixLength);
    const bool sent = send(route, &request, request.header.nlmsg_len, 0) == ssize_t(request.header.nlmsg_len);
    // The error is taken before close(), which may overwrite errno.
    const int error = sent ? acknowledgement(route) : errno;
    close(route);
    if (error != 0)
        throw std::runtime_error("could not add " + address.toString().toStdString() + " to lo: " + std::strerror(error));
}

void runIp(const QStringList& arguments)
{
    QProcess ip;
    ip.setProcessChannelMode(QProcess::MergedChannels);
    ip.start(QStringLiteral("ip"), arguments);
    // Also false when ip could not be started; errorString() then gives the reason, as there is no
    // output to show.
    const bool finished = ip.waitForFinished(hangLimitInMilliseconds);
    if (!finished || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
        throw std::runtime_error("ip " + arguments.join(u' ').toStdString() + " failed: " + ip.errorString().toStdString()
                                 + ": " + ip.readAll().toStdString());
}

} // namespace testsupport::OwnNetworkNamespace
