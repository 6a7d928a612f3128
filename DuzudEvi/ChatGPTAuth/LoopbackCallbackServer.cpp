/*
 * Runs a small HTTP listener on the loopback addresses that receives a sign-in's browser redirect
 * and hands its URL to whoever awaits it. Data flows from accepted sockets into per-connection
 * buffers, then through path and state checks to an answer page and a single stored outcome that
 * settles the waiters. That outcome is final: a callback or a cancellation, whichever comes first.
 * Everything is driven by Qt signals and timers, so the owning thread needs a running event loop.
 * The expected state must be set before a redirect can be accepted.
 */
#include "ChatGPTAuth/LoopbackCallbackServer.h"

#include "Configuration/Vidiv.h"
#include "Foundation/HttpAddress.h"

#include <QCoroFuture>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace duzudevi {

namespace {

constexpr qint64 receivePieceSize = 16'384;
// Checked before each read, not after, so a buffer can pass it by almost one piece: 65535 bytes
// plus 16384 make 81919.
constexpr qsizetype maximumBufferedRequest = 65'536;
constexpr int maximumRestartAttempts = 5;
constexpr std::chrono::milliseconds restartDelay{500};

const QByteArray headerEnd = QByteArrayLiteral("\r\n\r\n");

// The target of a "GET <target> ..." request line; methods are case-sensitive.
std::optional<QString> requestTarget(const QByteArray& request)
{
    // A peer that closes early can leave a request without a complete first line; it yields no
    // target and so ends as a 404.
    const qsizetype lineEnd = request.indexOf("\r\n");
    if (lineEnd < 0)
        return std::nullopt;
    // "GET /cb?x=1 HTTP/1.1" splits into three pieces and the second is the target. The protocol
    // version is not looked at.
    const QStringList pieces = QString::fromUtf8(request.left(lineEnd)).split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() < 2 || pieces[0] != u"GET")
        return std::nullopt;
    return pieces[1];
}

void logWarning(const QString& message, const LogFields& fields)
{
    Vidiv::logger()->log(VidivLogLevel::warning, message, fields);
}

} // namespace

const QString LoopbackCallbackServer::defaultSuccessPage = QStringLiteral(
    "<!doctype html>\n"
    "<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Signed in</title>\n"
    "<style>body{font:17px -apple-system,system-ui,sans-serif;display:flex;min-height:90vh;align-items:center;"
    "justify-content:center;text-align:center;margin:0;padding:24px;color:#111;background:#fff}"
    "@media(prefers-color-scheme:dark){body{color:#eee;background:#000}}</style>\n"
    "</head><body><div><h2>Signed in</h2><p>You can return to Tarnwick.</p></div></body></html>");

// The message is for the person, the code is what isNoFreePort() tests, and the system's own
// description is kept apart for the log.
LoopbackCallbackServer::ServerError::ServerError(const QString& message, const QString& code,
                                                 const QString& systemDescription)
    : UserFacingError(message, code)
    , m_systemDescription(systemDescription)
{
}

LoopbackCallbackServer::ServerError LoopbackCallbackServer::ServerError::noFreePort(const QString& systemDescription)
{
    return ServerError(QStringLiteral("Could not listen for the sign-in redirect: the port is in use. "
                                      "Try again, or sign in with a code instead."),
                       QStringLiteral("loopback_no_free_port"), systemDescription);
}

LoopbackCallbackServer::ServerError LoopbackCallbackServer::ServerError::listenFailed(const QString& systemDescription)
{
    return ServerError(QStringLiteral("Could not listen for the sign-in redirect: ") + systemDescription,
                       QStringLiteral("loopback_listen_failed"), systemDescription);
}

bool LoopbackCallbackServer::ServerError::isNoFreePort() const
{
    return code() == u"loopback_no_free_port";
}

// Ports are tried in the given order and the first that can be listened on wins. The reason for
// each failure goes to the log only; when the list is empty or used up, the caller gets one
// noFreePort error.
std::unique_ptr<LoopbackCallbackServer> LoopbackCallbackServer::start(const QList<quint16>& ports, const QString& path,
                                                                      const QString& successPage)
{
    for (const quint16 port : ports) {
        auto server = std::make_unique<LoopbackCallbackServer>(port, path, successPage);
        try {
            server->listen();
            return server;
        } catch (const ServerError& error) {
            logWarning(QStringLiteral("Loopback callback port unavailable"),
                       {{QStringLiteral("action"), QStringLiteral("loopback_listen")},
                        {QStringLiteral("port"), int(port)},
                        {QStringLiteral("error"),
                         error.systemDescription().isEmpty() ? error.message() : error.systemDescription()}});
            server->stop();
        }
    }
    throw ServerError::noFreePort();
}

LoopbackCallbackServer::LoopbackCallbackServer(quint16 port, const QString& path, const QString& successPage)
    : m_port(port)
    , m_path(path)
    , m_successPage(successPage)
    , m_self(this)
{
}

// Waiters that are still pending are failed with CancelledError, so no coroutine stays suspended
// on a server that is gone. An outcome delivered earlier is left as it is.
LoopbackCallbackServer::~LoopbackCallbackServer()
{
    m_self.release();
    cancelWaiting();
}

// A port that is taken or denied throws whether or not the listener is required. Other errors
// throw only for a required one; an optional one then gives null. The caller gets a listener whose
// signals are already connected.
QTcpServer* LoopbackCallbackServer::makeListener(const QHostAddress& address, quint16 port, bool required)
{
    auto* listener = new QTcpServer(this);
    if (listener->listen(address, port)) {
        connect(listener, &QTcpServer::newConnection, this, [this, listener] { acceptConnections(listener); });
        connect(listener, &QTcpServer::acceptError, this, [this, listener] {
            handleListenerFailure(listener->errorString());
        });
        return listener;
    }
    // Both values are read before the listener that holds them is deleted.
    const QAbstractSocket::SocketError error = listener->serverError();
    const QString description = listener->errorString();
    delete listener;
    if (error == QAbstractSocket::AddressInUseError || error == QAbstractSocket::SocketAccessError)
        throw ServerError::noFreePort(description);
    if (required)
        throw ServerError::listenFailed(description);
    return nullptr;
}

void LoopbackCallbackServer::listen()
{
    QTcpServer* ipv4 = makeListener(QHostAddress::LocalHost, m_port, true);
    // Asked from the listener, because port 0 lets the system choose one. The IPv6 listener and
    // the redirect address must use that same number.
    const quint16 port = ipv4->serverPort();
    // Browsers may try ::1 first for "localhost": listen there too, on the
    // same port. A machine without IPv6 loopback goes without it, but when
    // another program holds ::1 on this port it would receive the redirect,
    // so the port counts as taken.
    QTcpServer* ipv6 = nullptr;
    try {
        ipv6 = makeListener(QHostAddress::LocalHostIPv6, port, false);
    } catch (const ServerError&) {
        delete ipv4;
        throw;
    }
    // The old listeners are replaced only after both new attempts are through, so a listen() that
    // throws leaves the members as they were.
    closeListeners();
    m_ipv4Listener = ipv4;
    m_ipv6Listener = ipv6;
    m_port = port;
    m_restartAttempts = 0;
}

QCoro::Task<QUrl> LoopbackCallbackServer::waitForCallback(CancellationToken cancellation)
{
    // A redirect may come before anyone waits; the stored outcome then answers at once, and so
    // does a stored cancellation by throwing again.
    if (m_outcome) {
        if (const QUrl* url = std::get_if<QUrl>(&*m_outcome))
            co_return *url;
        std::rethrow_exception(std::get<std::exception_ptr>(*m_outcome));
    }
    auto waiter = std::make_shared<FirstOutcome<QUrl>>();
    // Listed before the cancellation callback is registered, so a cancellation from then on finds
    // this waiter. Cancelling one wait ends it for all waiters and stops the server.
    m_waiters.push_back(waiter);
    const QFuture<QUrl> outcome = waiter->future();
    std::function<void()> stopWaiting = [self = m_self] {
        self.invoke([](LoopbackCallbackServer& server) { server.cancelWaiting(); });
    };
    const CancellationRegistration registration(cancellation, std::move(stopWaiting));

    // The server may be gone when this resumes: only locals from here on.
    const QUrl url = co_await outcome;
    co_return url;
}

void LoopbackCallbackServer::cancelWaiting()
{
    deliver(std::make_exception_ptr(CancelledError()));
    stop();
}

// Closes the listeners and bars a pending restart, but settles no waiter; cancelWaiting() does
// both.
void LoopbackCallbackServer::stop()
{
    m_isStopped = true;
    closeListeners();
}

void LoopbackCallbackServer::closeListeners()
{
    // deleteLater: this may run inside a listener's own signal.
    for (QTcpServer** listener : {&m_ipv4Listener, &m_ipv6Listener}) {
        if (*listener) {
            (*listener)->close();
            (*listener)->deleteLater();
            *listener = nullptr;
        }
    }
}

void LoopbackCallbackServer::acceptConnections(QTcpServer* listener)
{
    // One newConnection signal can stand for several connections, so the queue is emptied. New
    // entries go to the back, which keeps the oldest at the front for eviction.
    while (QTcpSocket* socket = listener->nextPendingConnection()) {
        if (m_pendingRequests.size() >= size_t(maximumPendingConnections))
            closeOldestPendingConnection();
        // Connections belong to the server, not to a listener that a restart replaces.
        socket->setParent(this);
        socket->setReadBufferSize(receivePieceSize);
        m_pendingRequests.emplace_back(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket, false); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            readFrom(socket, true);
            socket->deleteLater();
        });
        // The socket is the timer's context, so the timer dies with it. Without this limit a
        // silent connection would hold its place until evicted.
        QTimer::singleShot(m_connectionTimeout, socket, [this, socket] { closeConnection(socket); });
    }
}

void LoopbackCallbackServer::closeOldestPendingConnection()
{
    closeConnection(m_pendingRequests.front().first);
}

void LoopbackCallbackServer::closeConnection(QTcpSocket* socket)
{
    // Forgotten first: what it sent so far is no request to answer.
    const auto pending = pendingRequest(socket);
    if (pending != m_pendingRequests.end())
        m_pendingRequests.erase(pending);
    // abort() can emit disconnected at once, which re-enters readFrom(); with the entry erased,
    // that call returns without answering.
    socket->abort();
    socket->deleteLater();
}

std::vector<LoopbackCallbackServer::PendingRequest>::iterator LoopbackCallbackServer::pendingRequest(QTcpSocket* socket)
{
    return std::find_if(m_pendingRequests.begin(), m_pendingRequests.end(),
                        [socket](const PendingRequest& pending) { return pending.first == socket; });
}

void LoopbackCallbackServer::readFrom(QTcpSocket* socket, bool peerFinished)
{
    const auto pending = pendingRequest(socket);
    if (pending == m_pendingRequests.end())
        return; // already answered or closed
    QByteArray& buffer = pending->second;
    // Reads until the blank line after the headers, the size cap or the end of the available data.
    // A request body is not waited for, since only the first line is used.
    while (buffer.size() < maximumBufferedRequest && !buffer.contains(headerEnd)) {
        const QByteArray piece = socket->read(receivePieceSize);
        if (piece.isEmpty())
            break;
        buffer.append(piece);
    }
    if (!peerFinished && !buffer.contains(headerEnd) && buffer.size() < maximumBufferedRequest)
        return;

    // The bytes are moved out before the erase, which invalidates the buffer reference. The
    // missing entry also keeps later signals of this socket from answering twice.
    const QByteArray request = std::move(buffer);
    m_pendingRequests.erase(pending);
    handleRequest(socket, request);
}

// A wrong path gets 404 and a wrong state 400, and neither settles the wait, so a stray request
// such as one for an icon cannot end the sign-in. A matching URL is delivered whole, without a
// look at its other parameters.
void LoopbackCallbackServer::handleRequest(QTcpSocket* socket, const QByteArray& request)
{
    const std::optional<QUrl> callback = callbackURL(request);
    if (!callback) {
        answer(socket, "404 Not Found", QStringLiteral("Not found"));
        return;
    }
    if (!carriesExpectedState(*callback)) {
        logWarning(QStringLiteral("Loopback callback with another state ignored"),
                   {{QStringLiteral("action"), QStringLiteral("loopback_callback")},
                    {QStringLiteral("port"), int(m_port)}});
        answer(socket, "400 Bad Request",
               QStringLiteral("This address does not belong to the sign-in in progress."));
        return;
    }
    answer(socket, "200 OK", m_successPage);
    deliver(*callback);
}

bool LoopbackCallbackServer::carriesExpectedState(const QUrl& callback) const
{
    const std::optional<QString> state = HttpAddress::firstQueryValue(callback, QStringLiteral("state"));
    // False while no expected state is set, and false for a callback without one, as an empty
    // optional equals no string.
    return m_expectedState && state == *m_expectedState;
}

std::optional<QUrl> LoopbackCallbackServer::callbackURL(const QByteArray& request) const
{
    const std::optional<QString> target = requestTarget(request);
    if (!target)
        return std::nullopt;
    const QUrl url(QStringLiteral("http://localhost:%1").arg(m_port) + *target);
    if (url.path() != m_path)
        return std::nullopt;
    return url;
}

void LoopbackCallbackServer::answer(QTcpSocket* socket, const QByteArray& status, const QString& body)
{
    // Content-Length counts bytes, so the body is encoded before it is measured.
    const QByteArray bytes = body.toUtf8();
    socket->write("HTTP/1.1 " + status + "\r\n"
                  "Content-Type: text/html; charset=utf-8\r\n"
                  "Content-Length: " + QByteArray::number(bytes.size()) + "\r\n"
                  "Cache-Control: no-store\r\n"
                  "Connection: close\r\n"
                  "\r\n" + bytes);
    // The answer goes to the system now: the sign-in that gets the callback
    // may drop this server, and its connections with it, before the event
    // loop would write them. The connection closes once the answer is out.
    socket->flush();
    socket->disconnectFromHost();
}

void LoopbackCallbackServer::deliver(const Outcome& outcome)
{
    if (m_outcome)
        return;
    m_outcome = outcome;
    // The list is moved out first and the loop uses only locals, so whatever settling a waiter
    // sets off cannot change the list being walked.
    const std::vector<std::shared_ptr<FirstOutcome<QUrl>>> waiters = std::exchange(m_waiters, {});
    for (const auto& waiter : waiters) {
        if (const QUrl* url = std::get_if<QUrl>(&outcome))
            waiter->settle(*url);
        else
            waiter->fail(std::get<std::exception_ptr>(outcome));
    }
}

void LoopbackCallbackServer::handleListenerFailure(const QString& description)
{
    // Decided before the count goes up, so counts 0 to 4 allow a restart and 5 does not. A
    // successful listen() sets the count back to 0. Once an outcome exists there is nothing left
    // to listen for.
    const bool restarting = !m_isStopped && !m_outcome && m_restartAttempts < maximumRestartAttempts;
    ++m_restartAttempts;
    // Both listeners close even if one failed, which frees the port for the new pair.
    closeListeners();
    logWarning(QStringLiteral("Loopback callback listener failed"),
               {{QStringLiteral("action"), QStringLiteral("loopback_listen")},
                {QStringLiteral("port"), int(m_port)},
                {QStringLiteral("error"), description},
                {QStringLiteral("restarting"), restarting}});
    if (!restarting)
        return;
    // The same port again, so the redirect address handed out stays valid.
    QTimer::singleShot(restartDelay, this, [this] {
        // stop() may have been called during the delay, and a restart would then reopen a port
        // that was given up.
        if (m_isStopped)
            return;
        try {
            listen();
        } catch (const ServerError&) {
            // One try only; the sign-in then waits until cancelled.
        }
    });
}

} // namespace duzudevi
