/*
 * Sends one accessibility request to the guest over a fresh connection and awaits its single
 * answer. send() connects, checks which user serves the socket, writes the frame, suspends until
 * the descriptor is readable and then receives once; replyFrom() turns the outcome into a reply or
 * a guestFailure. No connection is reused, so calls share just the socket path.
 */
#include "RIDuzudidodUravavi/Accessibility/DEVurazeSocketTransport.h"

#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"

#include "RADurerirEdad/IO/DescriptorReadiness.h"

#include "SimulatorBridgeProtocol/Guest/BridgeRequest.h"

#include <QCoroFuture>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace riduzudidoduravavi {

using simulatorbridgeprotocol::BridgeAXRequest;

namespace {

// One request's connection, closed however the send ends.
class RequestConnection {
public:
    explicit RequestConnection(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~RequestConnection() { ::close(m_descriptor); }
    // A copy would close the same descriptor twice, and the second close could hit an unrelated
    // file that had since been given that number.
    RequestConnection(const RequestConnection&) = delete;
    RequestConnection& operator=(const RequestConnection&) = delete;

    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

DEVurazeError unreachable(const QString& path, int error)
{
    return DEVurazeError::guestFailure(
        QStringLiteral("the serve socket at %1 could not be reached: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// Frames are trusted only from a guest running as this service's own user.
bool servedByThisUser(int descriptor)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    // Credentials that can't be read, or that come back with another length, count as a different
    // user.
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer && peer.uid == ::geteuid();
}

QByteArray requestFrame(const BridgeAXRequest& request)
{
    // A new id for each request, in upper case and without braces.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return simulatorbridgeprotocol::BridgeRequest(request.command(), id).encoded();
}

QCoro::Task<> readable(int descriptor, duzudevi::CancellationToken cancellation)
{
    // The watcher gets its own duplicate, as RequestConnection closes the original.
    // F_DUPFD_CLOEXEC keeps the duplicate out of programs this process starts.
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        throw DEVurazeError::guestFailure(QStringLiteral("the connection to the guest could not be watched"));
    // Lives in the coroutine's frame, so it lasts until the awaited future has finished.
    radureriredad::DescriptorReadiness readiness(copy, QSocketNotifier::Read, cancellation);
    QFuture<void> ready = readiness.ready();
    co_await ready;
}

DEVurazeReply replyFrom(const SeqPacketSocket::Received& received, const BridgeAXRequest& request)
{
    if (received.outcome == SeqPacketSocket::Received::Outcome::datagram)
        return DEVurazeReply::fromFrame(received.bytes, request);
    if (received.outcome == SeqPacketSocket::Received::Outcome::oversized)
        throw DEVurazeError::guestFailure(QStringLiteral("the guest's answer is larger than %1 bytes or carries descriptors")
                                              .arg(DEVurazeSocketTransport::largestAnswerBytes));
    // Every outcome other than a datagram or an oversized one is reported as a closed connection.
    throw DEVurazeError::guestFailure(QStringLiteral("the guest closed the connection without answering"));
}

} // namespace

DEVurazeSocketTransport::DEVurazeSocketTransport(QString serveSocketPath)
    : m_serveSocketPath(std::move(serveSocketPath))
{
}

// The request is taken by value because it is used again after the suspension, when a caller's
// temporary could be gone.
QCoro::Task<DEVurazeReply> DEVurazeSocketTransport::send(BridgeAXRequest request, duzudevi::CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    const QByteArray frame = requestFrame(request);
    const int descriptor = SeqPacketSocket::connectWithoutWaiting(m_serveSocketPath);
    // errno is read directly after the failed call, since a later system call may overwrite it.
    if (descriptor < 0)
        throw unreachable(m_serveSocketPath, errno);
    // Owns the descriptor from here on, so each throw below and the normal return close it.
    const RequestConnection connection(descriptor);
    // Comes before the send, so that no request reaches a socket served by another user.
    if (!servedByThisUser(connection.descriptor()))
        throw DEVurazeError::guestFailure(QStringLiteral("the serve socket at %1 is served by another user").arg(m_serveSocketPath));
    if (!SeqPacketSocket::send(connection.descriptor(), frame, {}))
        throw unreachable(m_serveSocketPath, errno);
    co_await readable(connection.descriptor(), cancellation);
    // A cancellation that arrived during the wait ends the send here, before an answer is read.
    cancellation.throwIfCancelled();
    const SeqPacketSocket::Received received = SeqPacketSocket::receive(connection.descriptor(), largestAnswerBytes, 0);
    co_return replyFrom(received, request);
}

} // namespace riduzudidoduravavi
