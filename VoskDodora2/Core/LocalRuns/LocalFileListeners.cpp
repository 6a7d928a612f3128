/*
 * Opens the loopback sockets on one shared port and makes each accepted socket's connection a
 * sibling of its listener, not a child, so closing the listeners leaves running answers alone.
 */
#include "Core/LocalRuns/LocalFileListeners.h"

#include "Core/LocalRuns/LocalFileConnection.h"

#include <QTcpServer>

namespace vosk {
namespace {

// Hands each accepted socket to a connection of its own.
class Listener : public QTcpServer {
public:
    Listener(QString root, QObject* parent)
        : QTcpServer(parent)
        , m_root(std::move(root))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        new LocalFileConnection(int(descriptor), m_root, serverPort(), parent());
    }

private:
    QString m_root;
};

} // namespace

LocalFileListeners::LocalFileListeners(QString root)
    : m_root(std::move(root))
{
}

std::variant<quint16, QString> LocalFileListeners::listen()
{
    auto* ipv4 = new Listener(m_root, this);
    // Port 0 lets the system pick a free one. IPv6 must then take the same number; failing that is
    // no error, as IPv4 already serves.
    if (!ipv4->listen(QHostAddress::LocalHost, 0))
        return ipv4->errorString();
    const quint16 port = ipv4->serverPort();
    auto* ipv6 = new Listener(m_root, this);
    if (!ipv6->listen(QHostAddress::LocalHostIPv6, port))
        delete ipv6;
    return port;
}

void LocalFileListeners::stopListening()
{
    for (QTcpServer* listener : findChildren<QTcpServer*>(Qt::FindDirectChildrenOnly))
        listener->close();
}

} // namespace vosk
