/*
 * Carries datagrams with attached file descriptors over a socket, driven by Qt's event loop.
 * readAvailable() takes at most one datagram per activation and hands it on with received(), logs
 * it as dropped, or reports the peer's end. send() keeps no queue: after the outcome full, a
 * caller can hold on to the datagram, call notifyWhenWritable() and try again on writable(). The
 * channel owns its socket and closes it on destruction, not when the peer ends.
 */
#include "ServiceWire/WireChannel.h"

#include "ServiceWire/WireMessage.h"

#include "Foundation/ReceivedDescriptors.h"
#include "Logging/ProcessLogger.h"

#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servicewire {

namespace {

// Room for the descriptors of one datagram; a message carries one surface and its doorbell.
constexpr int maximumDescriptors = 8;

void logDropped(const QString& reason)
{
    duzudevi::ProcessLogger::current()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("A service message was dropped"),
                                            {{QStringLiteral("action"), QStringLiteral("service_wire_drop")},
                                             {QStringLiteral("error"), reason}});
}

void closeAll(const QList<int>& descriptors)
{
    for (const int descriptor : descriptors)
        ::close(descriptor);
}

// A read of 0 bytes is either an empty datagram or the peer's end: it is the
// end only once the peer has hung up and no datagram with bytes is left
// (the empty ones left behind say nothing).
bool peerHasEnded(int descriptor)
{
    // A timeout of 0 makes this a mere look at the state. POLLHUP and POLLERR are reported without
    // being asked for.
    pollfd state{descriptor, POLLRDHUP, 0};
    if (::poll(&state, 1, 0) < 0)
        return false;
    if (!(state.revents & (POLLHUP | POLLRDHUP | POLLERR)))
        return false;
    int queuedBytes = 0;
    return ::ioctl(descriptor, SIOCINQ, &queuedBytes) != 0 || queuedBytes == 0;
}

} // namespace

WireChannel::WireChannel(int descriptor, QObject* parent)
    : QObject(parent)
    , m_descriptor(descriptor)
    , m_notifier(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read))
    , m_writeNotifier(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Write))
{
    // A socket with room is writable all the time, so this notifier is enabled just for one wait
    // and becameWritable() turns it off again.
    m_writeNotifier->setEnabled(false);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &WireChannel::readAvailable);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, &WireChannel::becameWritable);
}

WireChannel::~WireChannel()
{
    // The notifiers go first, so that neither still watches the descriptor number once it is
    // closed and free for reuse.
    m_notifier.reset();
    m_writeNotifier.reset();
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

WireChannel::SendOutcome WireChannel::send(const QByteArray& datagram, const QList<int>& descriptors)
{
    // The limit on descriptors also keeps the copy below within the control buffer.
    if (m_descriptor < 0 || datagram.size() > maximumDatagramBytes || descriptors.size() > maximumDescriptors)
        return SendOutcome::refused;
    iovec part{const_cast<char*>(datagram.constData()), size_t(datagram.size())};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * maximumDescriptors)] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (!descriptors.isEmpty()) {
        message.msg_control = control;
        // CMSG_SPACE counts the trailing padding and CMSG_LEN does not: one descriptor on 64-bit
        // Linux takes 24 and 20 bytes. The kernel passes on duplicates, so the sender's
        // descriptors stay open and remain its own.
        message.msg_controllen = CMSG_SPACE(sizeof(int) * descriptors.size());
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
        std::memcpy(CMSG_DATA(header), descriptors.constData(), sizeof(int) * descriptors.size());
    }
    ssize_t sent = 0;
    do {
        // MSG_NOSIGNAL turns a send to a closed peer into an error, reported as refused, instead
        // of a SIGPIPE.
        sent = ::sendmsg(m_descriptor, &message, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // A sequenced-packet socket takes a datagram whole or not at all.
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return SendOutcome::full;
    return sent == datagram.size() ? SendOutcome::sent : SendOutcome::refused;
}

void WireChannel::notifyWhenWritable()
{
    m_writeNotifier->setEnabled(true);
}

void WireChannel::becameWritable()
{
    m_writeNotifier->setEnabled(false);
    emit writable();
}

void WireChannel::readAvailable()
{
    // The extra byte lets a datagram of exactly the maximum size be told from a larger one.
    QByteArray buffer(maximumDatagramBytes + 1, Qt::Uninitialized);
    iovec part{buffer.data(), size_t(buffer.size())};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * maximumDescriptors)] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t count = ::recvmsg(m_descriptor, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    // Nothing is lost by returning: the notifier fires again while data is waiting.
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    QList<int> descriptors;
    if (count >= 0) {
        // Taken out before the datagram is judged, so that each path that rejects it can close
        // them.
        const std::vector<int> received = duzudevi::takeReceivedDescriptors(message);
        descriptors = QList<int>(received.begin(), received.end());
    }
    if (count < 0 || (count == 0 && peerHasEnded(m_descriptor))) {
        closeAll(descriptors);
        end();
        return;
    }
    if (count == 0) {
        closeAll(descriptors);
        logDropped(QStringLiteral("the datagram is empty"));
        return;
    }
    if (count > maximumDatagramBytes || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
        closeAll(descriptors);
        logDropped(QStringLiteral("the datagram is larger than 64 KiB or carries too many descriptors"));
        return;
    }
    buffer.truncate(count);
    // The channel does not close these descriptors any more; that falls to whoever handles the
    // signal.
    emit received(buffer, descriptors);
}

void WireChannel::end()
{
    // A socket whose peer is gone stays readable, so an enabled notifier would report the end over
    // and over.
    m_notifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    emit ended();
}

} // namespace servicewire
