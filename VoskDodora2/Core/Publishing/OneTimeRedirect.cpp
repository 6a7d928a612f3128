#include "Core/Publishing/OneTimeRedirect.h"

#include "Core/Publishing/LoopbackPeerUser.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

namespace vosk {

namespace {

// Enough for the whole head of any browser's GET.
constexpr qsizetype mostRequestHead = 16 * 1024;

// How long an answered connection still takes what its client sends: closed
// with bytes unread, the kernel would reset it and could cut the answer.
constexpr std::chrono::seconds lingerAfterAnswer{5};

QByteArray randomPath()
{
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    return '/' + bytes.toHex();
}

QByteArray redirectTo(const QUrl& target)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + target.toEncoded()
        + "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

const QByteArray notFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Whether the empty line that ends a request's head has come.
bool holdsWholeHead(const QByteArray& received)
{
    return received.contains("\n\r\n") || received.contains("\n\n");
}

// Takes and drops whatever the client still sends, sends the end of the
// answer once it is written, and lets the client close first; a client that
// never does is dropped after the linger.
void closeOnceWritten(QTcpSocket* connection)
{
    QObject::connect(connection, &QTcpSocket::readyRead, connection, [connection] { connection->readAll(); });
    const auto endWhenWritten = [connection] {
        if (connection->bytesToWrite() == 0 && connection->state() == QAbstractSocket::ConnectedState)
            ::shutdown(int(connection->socketDescriptor()), SHUT_WR);
    };
    QObject::connect(connection, &QTcpSocket::bytesWritten, connection, endWhenWritten);
    QTimer::singleShot(lingerAfterAnswer, connection, &QObject::deleteLater);
    connection->flush();
    endWhenWritten();
}

bool isFromThisUser(const QTcpSocket& connection)
{
    return LoopbackPeerUser::of(connection.peerAddress(), connection.peerPort(), connection.localAddress(),
                                connection.localPort())
        == ::geteuid();
}

} // namespace

OneTimeRedirect::OneTimeRedirect(QUrl target)
    : QObject(QCoreApplication::instance())
    , m_target(std::move(target))
    , m_path(randomPath())
{
    m_life.setSingleShot(true);
    connect(&m_life, &QTimer::timeout, this, &OneTimeRedirect::end);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* connection = m_server.nextPendingConnection()) {
            connection->setParent(this);
            connect(connection, &QTcpSocket::readyRead, this, [this, connection] { answer(connection); });
            connect(connection, &QTcpSocket::disconnected, connection, &QObject::deleteLater);
        }
    });
}

OneTimeRedirect* OneTimeRedirect::start(QUrl target, std::chrono::milliseconds life)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    auto* redirect = new OneTimeRedirect(std::move(target));
    if (!redirect->m_server.listen(QHostAddress::LocalHost, 0)) {
        delete redirect;
        return nullptr;
    }
    redirect->m_life.start(life);
    return redirect;
}

QUrl OneTimeRedirect::address() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()) + QString::fromLatin1(m_path));
}

void OneTimeRedirect::answer(QTcpSocket* connection)
{
    const QByteArray received = connection->peek(mostRequestHead);
    if (!holdsWholeHead(received)) {
        if (received.size() >= mostRequestHead)
            connection->abort();
        return;
    }
    connection->readAll();
    const QList<QByteArray> requestLine = received.left(received.indexOf('\n')).trimmed().split(' ');
    const bool isTheRequest = !m_used && requestLine.size() == 3 && requestLine[0] == "GET" && requestLine[1] == m_path
        && isFromThisUser(*connection);
    connection->disconnect(this);
    connection->write(isTheRequest ? redirectTo(m_target) : notFound);
    closeOnceWritten(connection);
    if (isTheRequest) {
        m_used = true;
        end();
    }
}

void OneTimeRedirect::end()
{
    m_server.close();
    m_life.stop();
    // The answer goes out first: its connection is this object's child.
    QTimer::singleShot(lingerAfterAnswer, this, &QObject::deleteLater);
}

} // namespace vosk
