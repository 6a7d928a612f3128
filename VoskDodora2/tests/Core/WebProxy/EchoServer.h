#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <stdexcept>

namespace proxytests {

// A raw TCP server that sends back every byte it gets, as a tunnel's far
// end; it runs on the thread that made it.
class EchoServer {
public:
    explicit EchoServer(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost))
    {
        if (!m_server.listen(address))
            throw std::runtime_error("the echo server could not listen");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->write(socket->readAll()); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QByteArray authority() const
    {
        return m_server.serverAddress().toString().toLatin1() + ':' + QByteArray::number(m_server.serverPort());
    }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

} // namespace proxytests
