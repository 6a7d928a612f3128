#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gittesting {

// A TCP server on 127.0.0.1 that serves each connection on a thread of its
// own, so that libgit2 can block the test's thread while talking to it.
class ThreadedTcpServer {
public:
    // Gets the connected socket and a flag that turns true when the server stops.
    using Handler = std::function<void(int socket, const std::atomic<bool>& stopping)>;

    explicit ThreadedTcpServer(Handler handler)
        : m_handler(std::move(handler))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptConnections(); });
    }

    ~ThreadedTcpServer()
    {
        m_stopping = true;
        m_acceptor.join();
        for (std::thread& connection : m_connections)
            connection.join();
        ::close(m_listener);
    }

    ThreadedTcpServer(const ThreadedTcpServer&) = delete;
    ThreadedTcpServer& operator=(const ThreadedTcpServer&) = delete;

    int port() const { return m_port; }
    int connectionCount() const { return m_connectionCount; }

    // Reads until the end of an HTTP request head (or the server stops).
    static QByteArray readRequestHead(int socket, const std::atomic<bool>& stopping)
    {
        QByteArray head;
        char buffer[4096];
        while (!stopping && !head.contains("\r\n\r\n")) {
            pollfd watched{socket, POLLIN, 0};
            if (::poll(&watched, 1, 50) <= 0)
                continue;
            const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
            if (received <= 0)
                break;
            head.append(buffer, received);
        }
        return head;
    }

    // Answers the request with 401 and a Basic challenge, as a server that
    // wants a user name and password.
    static void askForCredentials(int socket, const std::atomic<bool>& stopping)
    {
        readRequestHead(socket, stopping);
        const QByteArray answer = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"git\"\r\n"
                                  "Content-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(socket, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
    }

    // Holds the connection open, reading whatever comes and answering nothing.
    static void staySilent(int socket, const std::atomic<bool>& stopping)
    {
        char buffer[4096];
        while (!stopping) {
            pollfd watched{socket, POLLIN, 0};
            if (::poll(&watched, 1, 50) > 0 && ::recv(socket, buffer, sizeof buffer, 0) <= 0)
                return;
        }
    }

private:
    void acceptConnections()
    {
        while (!m_stopping) {
            pollfd watched{m_listener, POLLIN, 0};
            if (::poll(&watched, 1, 50) <= 0)
                continue;
            const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket < 0)
                continue;
            ++m_connectionCount;
            m_connections.emplace_back([this, socket] {
                m_handler(socket, m_stopping);
                ::close(socket);
            });
        }
    }

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_connectionCount = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
};

} // namespace gittesting
