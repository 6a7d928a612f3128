/*
 * Accepts clients on a thread of its own and hands each to the callback as a suspended connection,
 * which the callback must resume. If the path cannot be listened at, no thread starts and the
 * callback is never called.
 */
#include "RIDuzudidodUravavi/XPC/XPCListener.h"

#include "RIDuzudidodUravavi/XPC/SeqPacketSocket.h"
#include "RIDuzudidodUravavi/XPC/XPCEndpointTarget.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace riduzudidoduravavi {

XPCListener::XPCListener(QString path, Accepted accepted)
    : m_path(std::move(path))
    , m_accepted(std::move(accepted))
    , m_socket(SeqPacketSocket::listenAt(m_path))
    , m_wake(::eventfd(0, EFD_CLOEXEC))
{
    if (m_socket >= 0)
        m_thread = std::thread([this] { acceptLoop(); });
}

// The thread must end before the descriptors it polls are closed.
XPCListener::~XPCListener()
{
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
    ::close(m_wake);
}

// Already accepted and new peers are unaffected by the socket itself, which stays open; clients
// that check the path now find the name gone.
void XPCListener::removeName()
{
    ::unlink(m_path.toLocal8Bit().constData());
}

void XPCListener::acceptLoop()
{
    while (true) {
        pollfd watched[2] = {{m_socket, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0)
            continue;
        if (watched[1].revents & POLLIN)
            return;
        const int peer = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        // Runs on the accepting thread, so further clients wait until it returns. It must not
        // destroy the listener, whose destructor joins this thread.
        m_accepted(XPCConnection::create(std::make_shared<XPCEndpointTarget>(peer, QString())));
    }
}

} // namespace riduzudidoduravavi
