/*
 * Opens listening stream sockets for a test and tells afterwards whether anything connected to
 * them. Each factory binds a non-blocking, close-on-exec descriptor, hands it to a listener and
 * calls listenNow before returning. A failed bind or listen is recorded as a test failure, and the
 * factory still returns its object. Connections are not accepted here, so one that arrives stays
 * queued for wasConnected to see.
 */
#include "Core/Shell/SocketListener.h"

#include <QFile>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

namespace shelltests {

namespace {

// A new Unix stream socket bound to the address; the caller owns it.
int boundUnixSocket(const sockaddr_un& address, socklen_t length)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0)
        ADD_FAILURE() << "no Unix socket";
    return descriptor;
}

} // namespace

SocketListener SocketListener::loopbackTcp()
{
    SocketListener listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, so the kernel picks a free one; getsockname then writes
    // it back into the same address.
    if (::bind(listener.m_descriptor.get(), reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::getsockname(listener.m_descriptor.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "no loopback socket";
    listener.m_port = ntohs(address.sin_port);
    listener.listenNow();
    return listener;
}

SocketListener SocketListener::unixSocket(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    SocketListener listener(boundUnixSocket(address, sizeof address));
    // bind creates the socket file, so its mode can be widened only now, before listening starts.
    QFile::setPermissions(path, QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadOwner
                                    | QFileDevice::WriteOwner);
    listener.listenNow();
    return listener;
}

SocketListener SocketListener::abstractUnixSocket(const QByteArray& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A name in the abstract namespace begins with a zero byte.
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    // Every byte within the length belongs to an abstract name, so the unused zeros of sun_path
    // must stay outside it.
    SocketListener listener(
        boundUnixSocket(address, socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()))));
    listener.listenNow();
    return listener;
}

bool SocketListener::wasConnected() const
{
    // A zero timeout looks without waiting; a queued connection makes a listening socket readable.
    pollfd waiting{m_descriptor.get(), POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 1;
}

void SocketListener::listenNow()
{
    if (::listen(m_descriptor.get(), 8) != 0)
        ADD_FAILURE() << "listen failed";
}

} // namespace shelltests
