#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>

namespace testsupport {

struct HttpRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QString path;
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers; // names in lower case, in order
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
};

// The answering side of one request. Responses can be whole, streamed in
// chunks (with pauses between them), cut off, or never sent (a stall).
class HttpResponder {
public:
    explicit HttpResponder(QTcpSocket* socket);

    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    void respond(int status, const QByteArray& body, const Headers& headers = {});
    void respondJson(int status, const QByteArray& json, const Headers& headers = {});

    // A chunked response: begin, any number of chunks, end.
    void beginStream(int status, const Headers& headers = {});
    void sendChunk(const QByteArray& data);
    void endStream();

    // Writes bytes as they are, for malformed answers.
    void sendRaw(const QByteArray& bytes);
    // Closes the connection at once, mid-answer if one was begun.
    void abort();
    // Closes it once what was written went out, without ending the answer.
    void cut();

    bool isConnected() const;

private:
    void write(const QByteArray& bytes);

    QPointer<QTcpSocket> m_socket;
};

// Sends the chunks one after another, each after the given pause, then ends
// the stream unless told to cut the connection instead.
void streamChunks(std::shared_ptr<HttpResponder> responder, QList<QByteArray> chunks,
                  std::chrono::milliseconds pause, bool cutAtEnd = false);

// An HTTP/1.1 server on 127.0.0.1 with a port of the system's choosing.
// Fake servers register handlers per method and path; every request is
// recorded. It runs on the thread that made it, which must run an event loop.
class LoopbackHttpServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const HttpRequest&, std::shared_ptr<HttpResponder>)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    // Listens on the given port (0 lets the system choose).
    explicit LoopbackHttpServer(quint16 port, QObject* parent = nullptr);
    // Speaks HTTP over the connections of the given listener (a QSslServer
    // for HTTPS), on a port of the system's choosing.
    explicit LoopbackHttpServer(std::unique_ptr<QTcpServer> listener, QObject* parent = nullptr);
    // The same on another loopback address (127.0.0.2, say), for a server
    // that stands in for another machine.
    LoopbackHttpServer(std::unique_ptr<QTcpServer> listener, const QHostAddress& address, QObject* parent = nullptr);
    // On the given address and port, to stand beside a server of the same
    // port on another address.
    LoopbackHttpServer(std::unique_ptr<QTcpServer> listener, const QHostAddress& address, quint16 port,
                       QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    QHostAddress address() const;
    quint16 port() const;
    QUrl url(const QString& pathAndQuery = QStringLiteral("/")) const;

    void route(const QByteArray& method, const QString& path, Handler handler);
    // Answers requests that no route takes; a 404 unless set.
    void setFallback(Handler handler);

    QList<HttpRequest> requests() const { return m_requests; }
    QList<HttpRequest> requests(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const testsupport::HttpRequest& request);

protected:
    virtual void handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder);

private:
    void acceptConnections();
    void readFrom(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, Handler> m_routes; // "METHOD path"
    Handler m_fallback;
    QList<HttpRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace testsupport
