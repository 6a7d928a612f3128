/*
 * Supplies libgit2 with a plain socket stream whose waits end on cancellation or a stall. Once
 * installed, libgit2 creates streams through newTransferSocket and calls the functions stored in
 * them. Connecting, reading and writing use a non-blocking descriptor and share
 * waitForTransferSocket, which takes the limits from ActiveTransfer::current(); with no active
 * transfer, a wait has no time limit.
 */
#include "Git/TransferSocketStream.h"

#include "Git/LibGit2RemoteContext.h"

#include <git2/errors.h>
#include <git2/sys/stream.h>

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace duzudevi::LibGit2Repository {

namespace {

struct TransferSocket {
    // Must stay the first member: transferSocketOf casts libgit2's stream pointer straight to the
    // whole struct.
    git_stream parent;
    QByteArray host;
    QByteArray port;
    int descriptor = -1;
};

TransferSocket& transferSocketOf(git_stream* stream)
{
    return *reinterpret_cast<TransferSocket*>(stream);
}

int failTransferSocket(const char* message)
{
    git_error_set_str(GIT_ERROR_NET, message);
    return -1;
}

// Waits until the socket is ready for the events, in slices short enough to
// notice a cancellation soon. One wait lasts at most the stall limit, so time
// spent on local work between waits never counts as silence.
int waitForTransferSocket(int descriptor, short events)
{
    constexpr int sliceMilliseconds = 50;
    const auto waitStart = std::chrono::steady_clock::now();
    for (;;) {
        if (RemoteContext* transfer = ActiveTransfer::current()) {
            if (transfer->cancellation.isCancelled())
                return failTransferSocket("the transfer was cancelled");
            // With a limit of 200 ms and a silent remote, the checks fall at about 0, 50, 100, 150
            // and 200 ms, and the fifth one gives up.
            if (std::chrono::steady_clock::now() >= waitStart + transfer->stallLimit) {
                transfer->stalled = true;
                return failTransferSocket("the remote sent nothing for too long");
            }
        }
        pollfd watched{descriptor, events, 0};
        const int ready = ::poll(&watched, 1, sliceMilliseconds);
        // An error or hang-up on the socket also counts as ready; the caller's next socket call
        // then reports it.
        if (ready > 0)
            return 0;
        // A slice that ran out or was interrupted by a signal starts another round, which checks
        // for cancellation again.
        if (ready < 0 && errno != EINTR)
            return failTransferSocket(std::strerror(errno));
    }
}

int connectTransferAddress(const addrinfo& address)
{
    const int descriptor =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (descriptor < 0)
        return -1;
    if (::connect(descriptor, address.ai_addr, address.ai_addrlen) == 0)
        return descriptor;
    int error = errno;
    if (error == EINPROGRESS && waitForTransferSocket(descriptor, POLLOUT) == 0) {
        // Writable means only that the attempt has ended; SO_ERROR tells how, and replaces
        // EINPROGRESS in error with 0 on success.
        socklen_t length = sizeof error;
        if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            return descriptor;
    }
    ::close(descriptor);
    return -1;
}

int connectTransferSocket(git_stream* stream)
{
    TransferSocket& socket = transferSocketOf(stream);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int failure = ::getaddrinfo(socket.host.constData(), socket.port.constData(), &hints, &found))
        return failTransferSocket(::gai_strerror(failure));
    // Addresses are tried in the resolver's order, IPv4 and IPv6 alike, until one connects.
    for (addrinfo* address = found; address != nullptr && socket.descriptor < 0; address = address->ai_next)
        socket.descriptor = connectTransferAddress(*address);
    ::freeaddrinfo(found);
    if (socket.descriptor >= 0)
        return 0;
    // The wait has already set the precise error text; the general one below would overwrite it.
    if (RemoteContext* transfer = ActiveTransfer::current(); transfer && (transfer->stalled || transfer->cancellation.isCancelled()))
        return -1;
    return failTransferSocket("failed to connect to the remote");
}

ssize_t readTransferSocket(git_stream* stream, void* data, size_t length)
{
    const int descriptor = transferSocketOf(stream).descriptor;
    for (;;) {
        if (waitForTransferSocket(descriptor, POLLIN) != 0)
            return -1;
        const ssize_t received = ::recv(descriptor, data, length, 0);
        // Zero is passed on as well: it means the remote closed its side.
        if (received >= 0)
            return received;
        // A socket reported as ready can still have nothing to give, so these errors lead back to
        // the wait.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return failTransferSocket(std::strerror(errno));
    }
}

ssize_t writeTransferSocket(git_stream* stream, const char* data, size_t length, int)
{
    const int descriptor = transferSocketOf(stream).descriptor;
    for (;;) {
        if (waitForTransferSocket(descriptor, POLLOUT) != 0)
            return -1;
        // Without MSG_NOSIGNAL, writing to a connection the remote has closed would raise SIGPIPE,
        // which by default ends the process; now it fails with EPIPE.
        const ssize_t sent = ::send(descriptor, data, length, MSG_NOSIGNAL);
        // May be less than length, as a non-blocking send takes only what fits in the socket's
        // buffer.
        if (sent >= 0)
            return sent;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return failTransferSocket(std::strerror(errno));
    }
}

int closeTransferSocket(git_stream* stream)
{
    TransferSocket& socket = transferSocketOf(stream);
    if (socket.descriptor >= 0)
        ::close(socket.descriptor);
    // Makes a second close harmless, which freeTransferSocket needs because it closes again
    // whatever was done before.
    socket.descriptor = -1;
    return 0;
}

void freeTransferSocket(git_stream* stream)
{
    closeTransferSocket(stream);
    delete &transferSocketOf(stream);
}

int newTransferSocket(git_stream** out, const char* host, const char* port)
{
    // Only prepares the stream; resolving and connecting wait for connectTransferSocket. The empty
    // braces zero the parent's fields that are not set below, so it is not marked as encrypted.
    auto* socket = new TransferSocket{};
    socket->parent.version = GIT_STREAM_VERSION;
    socket->parent.connect = connectTransferSocket;
    socket->parent.read = readTransferSocket;
    socket->parent.write = writeTransferSocket;
    socket->parent.close = closeTransferSocket;
    socket->parent.free = freeTransferSocket;
    socket->host = host;
    socket->port = port;
    *out = &socket->parent;
    return 0;
}

} // namespace

void installTransferSocketStream()
{
    static std::once_flag installed;
    // The registration holds for the whole process, so repeated calls, also from several threads,
    // register once.
    std::call_once(installed, [] {
        git_stream_registration registration{};
        registration.version = GIT_STREAM_VERSION;
        registration.init = newTransferSocket;
        git_stream_register(GIT_STREAM_STANDARD, &registration);
    });
}

} // namespace duzudevi::LibGit2Repository
