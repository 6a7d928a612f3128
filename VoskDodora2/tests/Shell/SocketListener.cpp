#include "Shell/SocketListener.h"

#include <QFile>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

namespace tests {

SocketListener SocketListener::loopbackTcp()
{
    SocketListener listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener.m_descriptor.get(), reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::getsockname(listener.m_descriptor.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ADD_FAILURE() << "no loopback socket";
    listener.m_port = ntohs(address.sin_port);
    listener.listenNow();
    return listener;
}

SocketListener SocketListener::unixSocket(const QString& path)
{
    SocketListener listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    if (::bind(listener.m_descriptor.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ADD_FAILURE() << "no Unix socket";
    QFile::setPermissions(path, QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadOwner
                                    | QFileDevice::WriteOwner);
    listener.listenNow();
    return listener;
}

SocketListener SocketListener::abstractUnixSocket(const QByteArray& name)
{
    SocketListener listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    if (::bind(listener.m_descriptor.get(), reinterpret_cast<sockaddr*>(&address), length) != 0)
        ADD_FAILURE() << "no abstract Unix socket";
    listener.listenNow();
    return listener;
}

bool SocketListener::wasConnected() const
{
    pollfd waiting{m_descriptor.get(), POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 1;
}

void SocketListener::listenNow()
{
    if (::listen(m_descriptor.get(), 8) != 0)
        ADD_FAILURE() << "listen failed";
}

} // namespace tests
