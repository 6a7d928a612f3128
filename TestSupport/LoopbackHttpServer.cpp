#include "LoopbackHttpServer.h"

#include <QTimer>
#include <stdexcept>
#include <utility>

namespace testsupport {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray statusHead(int status, const HttpResponder::Headers& headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    return head;
}

// The body of a chunked request that starts at the offset, and where the
// request ends; none while the last chunk has not arrived. Trailer fields are
// read past and dropped.
std::optional<std::pair<QByteArray, qsizetype>> chunkedBody(const QByteArray& buffer, qsizetype offset)
{
    // Reading starts over from the offset at every call, since no progress is kept between reads.
    // Example from offset 0: 5 CRLF hello CRLF 0 CRLF CRLF needs 10 bytes for the first chunk,
    // meets size 0 at 10 and the empty line at 13, and answers hello with the end at 15.
    QByteArray body;
    while (true) {
        const qsizetype sizeEnd = buffer.indexOf("\r\n", offset);
        if (sizeEnd < 0)
            return std::nullopt;
        bool isNumber = false;
        // The size is hexadecimal, so 1a means 26 bytes; an extension after a semicolon is
        // ignored.
        const QByteArray sizeField = buffer.mid(offset, sizeEnd - offset).split(';').value(0).trimmed();
        const qsizetype size = sizeField.toLongLong(&isNumber, 16);
        if (!isNumber || size < 0)
            throw std::runtime_error("malformed chunk size");
        offset = sizeEnd + 2;
        if (size == 0)
            break;
        if (buffer.size() < offset + size + 2)
            return std::nullopt;
        body += buffer.mid(offset, size);
        offset += size + 2;
    }
    while (true) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", offset);
        if (lineEnd < 0)
            return std::nullopt;
        // Only an empty line ends the request; other lines here are trailer fields.
        const bool isLastLine = lineEnd == offset;
        offset = lineEnd + 2;
        if (isLastLine)
            return std::pair{body, offset};
    }
}

// Parses one complete request from the front of the buffer, removing it.
std::optional<HttpRequest> takeRequest(QByteArray& buffer)
{
    // The buffer stays untouched until a whole request is there, so after a none the caller just
    // waits for more bytes.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 3)
        throw std::runtime_error("malformed request line");

    HttpRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    // The path is decoded and loses its query, so a target of /a%20b?x=1 matches a route for "/a
    // b".
    const QUrl url(QString::fromLatin1(request.target));
    request.path = url.path();
    request.query = QUrlQuery(url);
    qsizetype contentLength = 0;
    bool isChunked = false;
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QByteArray line = lines[index].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a field name are skipped. Cutting at the first colon lets a value hold
        // colons itself.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name == "content-length")
            contentLength = value.toLongLong();
        if (name == "transfer-encoding" && value.toLower().contains("chunked"))
            isChunked = true;
    }
    const qsizetype bodyStart = headEnd + 4;
    // Chunked framing wins over a Content-Length.
    if (isChunked) {
        const std::optional<std::pair<QByteArray, qsizetype>> chunked = chunkedBody(buffer, bodyStart);
        if (!chunked)
            return std::nullopt;
        request.body = chunked->first;
        buffer.remove(0, chunked->second);
        return request;
    }
    // Without a Content-Length the body is empty. With headEnd at 40 and a length of 5, the body
    // starts at 44 and 49 bytes are needed; whatever follows belongs to the next request.
    if (buffer.size() - bodyStart < contentLength)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, contentLength);
    buffer.remove(0, bodyStart + contentLength);
    return request;
}

} // namespace

QByteArray HttpRequest::header(const QByteArray& name) const
{
    // Keys were stored in lower case, so the wanted name is lowered too. The first of repeated
    // fields wins, and a missing one reads like an empty one.
    const QByteArray wanted = name.toLower();
    for (const auto& [key, value] : headers) {
        if (key == wanted)
            return value;
    }
    return {};
}

HttpResponder::HttpResponder(QTcpSocket* socket)
    : m_socket(socket)
{
}

void HttpResponder::write(const QByteArray& bytes)
{
    // The QPointer turns null once the socket is deleted, so a responder kept longer writes
    // nothing.
    if (m_socket)
        m_socket->write(bytes);
}

void HttpResponder::respond(int status, const QByteArray& body, const Headers& headers)
{
    Headers all = headers;
    // The connection stays open, so the client needs the length in bytes to know where the answer
    // ends.
    all.append(std::pair<QByteArray, QByteArray>("Content-Length", QByteArray::number(body.size())));
    write(statusHead(status, all) + "\r\n" + body);
}

void HttpResponder::respondJson(int status, const QByteArray& json, const Headers& headers)
{
    Headers all = headers;
    all.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    respond(status, json, all);
}

void HttpResponder::beginStream(int status, const Headers& headers)
{
    Headers all = headers;
    all.append(std::pair<QByteArray, QByteArray>("Transfer-Encoding", "chunked"));
    write(statusHead(status, all) + "\r\n");
}

void HttpResponder::sendChunk(const QByteArray& data)
{
    if (data.isEmpty())
        return; // an empty chunk would end the stream
    write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
}

void HttpResponder::endStream()
{
    write("0\r\n\r\n");
}

void HttpResponder::sendRaw(const QByteArray& bytes)
{
    write(bytes);
}

void HttpResponder::abort()
{
    if (m_socket)
        m_socket->abort();
}

void HttpResponder::cut()
{
    if (!m_socket)
        return;
    // Unlike abort, disconnectFromHost lets buffered bytes go out first, so the client sees a
    // partial answer.
    m_socket->flush();
    m_socket->disconnectFromHost();
}

bool HttpResponder::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void streamChunks(std::shared_ptr<HttpResponder> responder, QList<QByteArray> chunks,
                  std::chrono::milliseconds pause, bool cutAtEnd)
{
    if (chunks.isEmpty()) {
        if (cutAtEnd)
            responder->abort();
        else
            responder->endStream();
        return;
    }
    // The function returns at once; each timer call sends one chunk and sets up the next, and the
    // captured shared_ptr keeps the responder alive meanwhile. Three chunks with a pause of 100 ms
    // are sent at about 100, 200 and 300 ms, and the end follows the last without another pause.
    QTimer::singleShot(pause, [responder, chunks, pause, cutAtEnd]() mutable {
        // A client that left ends the chain, and the remaining chunks are dropped.
        if (!responder->isConnected())
            return;
        responder->sendChunk(chunks.takeFirst());
        streamChunks(responder, std::move(chunks), pause, cutAtEnd);
    });
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : LoopbackHttpServer(0, parent)
{
}

LoopbackHttpServer::LoopbackHttpServer(quint16 port, QObject* parent)
    : LoopbackHttpServer(std::make_unique<QTcpServer>(), QHostAddress(QHostAddress::LocalHost), port, parent)
{
}

LoopbackHttpServer::LoopbackHttpServer(std::unique_ptr<QTcpServer> listener, QObject* parent)
    : LoopbackHttpServer(std::move(listener), QHostAddress(QHostAddress::LocalHost), 0, parent)
{
}

LoopbackHttpServer::LoopbackHttpServer(std::unique_ptr<QTcpServer> listener, const QHostAddress& address,
                                       QObject* parent)
    : LoopbackHttpServer(std::move(listener), address, 0, parent)
{
}

LoopbackHttpServer::LoopbackHttpServer(std::unique_ptr<QTcpServer> listener, const QHostAddress& address,
                                       quint16 port, QObject* parent)
    : QObject(parent)
    , m_server(std::move(listener))
{
    // The other constructors end up here, so a port already in use throws from whichever was
    // called.
    if (!m_server->listen(address, port))
        throw std::runtime_error("the loopback server could not listen");
    // A TLS listener offers a connection only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &LoopbackHttpServer::acceptConnections);
    m_fallback = [](const HttpRequest&, std::shared_ptr<HttpResponder> responder) {
        responder->respond(404, "not found");
    };
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

QHostAddress LoopbackHttpServer::address() const
{
    return m_server->serverAddress();
}

quint16 LoopbackHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const
{
    // The path goes in last, so a percent escape in it such as %20 is not taken for a place marker
    // by a later arg.
    return QUrl(QStringLiteral("http://%1:%2%3").arg(address().toString()).arg(port()).arg(pathAndQuery));
}

void LoopbackHttpServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    // Method and decoded path must match exactly, and a second handler for the same pair replaces
    // the first.
    m_routes.insert(QString::fromLatin1(method) + u' ' + path, std::move(handler));
}

void LoopbackHttpServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

QList<HttpRequest> LoopbackHttpServer::requests(const QString& path) const
{
    QList<HttpRequest> matching;
    for (const HttpRequest& request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void LoopbackHttpServer::handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder)
{
    const auto route = m_routes.constFind(QString::fromLatin1(request.method) + u' ' + request.path);
    if (route != m_routes.constEnd())
        (*route)(request, std::move(responder));
    else
        m_fallback(request, std::move(responder));
}

void LoopbackHttpServer::acceptConnections()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Left as a child of m_server, the socket would be deleted with it, when m_buffers is
        // already gone but the lambdas below are still connected. As a child of this object it
        // goes later, once QObject has dropped those connections.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket)
{
    m_buffers[socket] += socket->readAll();
    // A handler may close the connection, which drops its buffer: look it up
    // again for every request.
    for (;;) {
        const auto buffer = m_buffers.find(socket);
        if (buffer == m_buffers.end())
            return;
        std::optional<HttpRequest> request;
        try {
            request = takeRequest(*buffer);
        } catch (const std::runtime_error&) {
            // The disconnected signal drops this buffer during abort, so nothing may touch it
            // afterwards.
            socket->abort();
            return;
        }
        if (!request)
            return;
        // Recorded and announced before the handler runs, so a request that is never answered is
        // still seen.
        m_requests.append(*request);
        emit requestReceived(*request);
        handle(*request, std::make_shared<HttpResponder>(socket));
    }
}

} // namespace testsupport
