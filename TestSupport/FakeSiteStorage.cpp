/*
 * Takes HTTP/1.1 requests apart by hand on loopback sockets and records what was uploaded.
 * accept() gives each socket a Connection, and readFrom() drives it: bytes gather until the blank
 * line ends the head, takeHead() parses that, takeBody() hashes the body piece by piece, and
 * finish() records the upload and answers. The Connection then returns to waiting for a head, so
 * one socket can carry several requests in a row. m_nextStatus, m_keepsBodies and m_held are
 * shared by all connections.
 */
#include "FakeSiteStorage.h"

#include <QCryptographicHash>
#include <QTcpSocket>

namespace testsupport {

namespace {

constexpr qsizetype maximumStorageHeadBytes = 64 * 1024;

QByteArray storageStatusLine(int status)
{
    // Only a 2xx status reads as OK; 403 gives "HTTP/1.1 403 Refused".
    const QByteArray phrase = status >= 200 && status < 300 ? QByteArrayLiteral("OK") : QByteArrayLiteral("Refused");
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + phrase + "\r\n";
}

} // namespace

// One connection's request in progress.
struct FakeSiteStorage::Connection {
    QByteArray pending;
    bool inBody = false;
    // Body bytes still to come; finish() runs when it reaches 0.
    qint64 remaining = 0;
    Upload upload;
    QCryptographicHash digest{QCryptographicHash::Sha256};
};

QByteArray FakeSiteStorage::Upload::header(const QByteArray& name) const
{
    // takeHead() stored the names in lower case, so only the argument needs lowering. The first of
    // repeated headers wins, and an absent one looks like an empty value here; hasHeader() tells
    // them apart.
    for (const auto& [key, value] : headers) {
        if (key == name.toLower())
            return value;
    }
    return {};
}

bool FakeSiteStorage::Upload::hasHeader(const QByteArray& name) const
{
    for (const auto& entry : headers) {
        if (entry.first == name.toLower())
            return true;
    }
    return false;
}

FakeSiteStorage::FakeSiteStorage(QObject* parent) : QObject(parent)
{
    // Port 0 lets the system pick a free port, which url() reads back from the server.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeSiteStorage::accept);
}

FakeSiteStorage::~FakeSiteStorage()
{
    // The listener deletes its connections after the members are gone: they
    // must not call back.
    for (QTcpSocket* socket : m_connections.keys())
        socket->disconnect(this);
}

QString FakeSiteStorage::slotURL(const QString& sha256) const
{
    // finish() compares request paths with this same prefix, so the two must change together.
    return url(QStringLiteral("/slots/") + sha256).toString();
}

QUrl FakeSiteStorage::url(const QString& path) const
{
    // The path follows the port directly, so it must begin with a slash.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void FakeSiteStorage::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_connections.insert(socket, std::make_shared<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeSiteStorage::readFrom(QTcpSocket* socket)
{
    // This copy keeps the state alive if abort() below emits disconnected, whose handler removes
    // the table's entry.
    const std::shared_ptr<Connection> connection = m_connections.value(socket);
    if (!connection)
        return;
    for (;;) {
        QByteArray bytes = socket->read(256 * 1024);
        if (bytes.isEmpty())
            return;
        while (!bytes.isEmpty()) {
            if (!connection->inBody) {
                connection->pending += bytes;
                bytes.clear();
                if (connection->pending.size() > maximumStorageHeadBytes) {
                    socket->abort();
                    return;
                }
                if (!connection->pending.contains("\r\n\r\n"))
                    break;
                if (!takeHead(*connection)) {
                    socket->write(storageStatusLine(400) + "Content-Length: 0\r\n\r\n");
                    socket->disconnectFromHost();
                    return;
                }
                // What followed the head is the start of the body; pending is left empty for the
                // next head.
                bytes = std::exchange(connection->pending, QByteArray());
            }
            takeBody(*connection, bytes);
            // Checked even when no bytes are left, so a request with no body finishes as soon as
            // its head is read.
            if (connection->remaining == 0)
                finish(socket, *connection);
        }
    }
}

bool FakeSiteStorage::takeHead(Connection& connection)
{
    const qsizetype end = connection.pending.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = connection.pending.left(end).split('\n');
    connection.pending.remove(0, end + 4);
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3)
        return false;
    connection.upload = Upload();
    connection.upload.method = requestLine[0];
    connection.upload.path = QString::fromUtf8(requestLine[1]);
    qint64 length = 0;
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArray line = lines[index].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        connection.upload.headers.append({name, value});
        if (name == "content-length")
            length = value.toLongLong();
        // The body's end is known only from Content-Length, so other framings are refused.
        if (name == "transfer-encoding")
            return false;
    }
    connection.inBody = true;
    connection.remaining = length;
    connection.digest.reset();
    return true;
}

void FakeSiteStorage::takeBody(Connection& connection, QByteArray& bytes)
{
    // With 10 bytes remaining and 25 at hand, 10 are taken and 15 stay in bytes as the start of
    // the next head. The view points into bytes, so the removal must come last.
    const qint64 taken = std::min<qint64>(connection.remaining, bytes.size());
    const QByteArrayView part(bytes.constData(), taken);
    connection.digest.addData(part);
    connection.upload.size += taken;
    if (m_keepsBodies)
        connection.upload.body += part;
    connection.remaining -= taken;
    bytes.remove(0, taken);
}

void FakeSiteStorage::finish(QTcpSocket* socket, Connection& connection)
{
    connection.inBody = false;
    Upload upload = std::move(connection.upload);
    upload.sha256 = QString::fromLatin1(connection.digest.result().toHex());
    const int status = m_nextStatus.value_or(200);
    m_nextStatus.reset();
    // Held only if the status is 2xx and the path names the digest of the bytes received; the
    // upload is recorded either way.
    if (status >= 200 && status < 300 && upload.path == QStringLiteral("/slots/") + upload.sha256)
        m_held.insert(upload.sha256);
    m_uploads.append(upload);
    socket->write(storageStatusLine(status) + "Content-Length: 0\r\n\r\n");
    emit uploadReceived(upload);
}

} // namespace testsupport
