#include "Core/WebProxy/ProxiedConnection.h"

#include "Core/WebProxy/ConnectionSite.h"
#include "Core/WebProxy/HopByHopFields.h"
#include "Core/WebProxy/HostLiteral.h"
#include "Core/WebProxy/HostLookup.h"
#include "Core/WebProxy/OneWayRelay.h"
#include "Core/WebProxy/ResponseFraming.h"
#include "Core/WebProxy/UpstreamDialer.h"

#include "Configuration/Vidiv.h"
#include "Foundation/TaskLauncher.h"

#include <QThread>

#include <algorithm>
#include <utility>

namespace vosk {

namespace {

// What a socket reads ahead of the proxy: past it, the kernel's buffers hold
// the sender back.
constexpr qint64 socketReadAhead = 64 * 1024;

bool isInformational(int status)
{
    // A switch of protocols is final: what follows is the new protocol's.
    return status >= 100 && status < 200 && status != 101;
}

bool isClosed(const QTcpSocket* socket)
{
    return !socket || socket->state() == QAbstractSocket::UnconnectedState;
}

} // namespace

ProxiedConnection::ProxiedConnection(QTcpSocket* client, Context context, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_context(std::move(context))
    , m_headReader(m_context.limits.headBytes)
    , m_responseHeadReader(m_context.limits.headBytes)
{
    client->setParent(this);
    client->setReadBufferSize(socketReadAhead);
    m_headDeadline.setSingleShot(true);
    connect(&m_headDeadline, &QTimer::timeout, this, &ProxiedConnection::close);
}

ProxiedConnection::~ProxiedConnection()
{
    // Its sockets close as they go, and say so: no one is left to hear it.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>())
        socket->disconnect();
}

void ProxiedConnection::start()
{
    Q_ASSERT(thread() == QThread::currentThread());
    connect(m_client, &QTcpSocket::readyRead, this, [this] {
        if (m_phase == Phase::readingHead)
            readRequestHead();
        else
            clientSpoke();
    });
    connect(m_client, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) { m_deliveredSinceAwaiting += bytes; });
    connect(m_client, &QTcpSocket::disconnected, this, [this] {
        // A tunnel's other side still writes what it has.
        if (m_phase == Phase::closing || (m_phase == Phase::relaying && m_request->kind == ProxyRequest::Kind::tunnel))
            deleteWhenClosed();
        else
            close();
    });
    awaitRequestHead();
}

void ProxiedConnection::awaitRequestHead()
{
    m_phase = Phase::readingHead;
    m_headDeadline.start(m_context.limits.headWait);
    // May close others at once, never this one.
    m_headShare.emplace(m_context.pools->headBudgetOf(m_pool), [this] { close(); });
    readRequestHead();
}

std::optional<std::pair<QHostAddress, quint16>> ProxiedConnection::upstream() const
{
    // A connection already closing goes nowhere more.
    if (!m_request || m_phase == Phase::closing)
        return std::nullopt;
    if (m_dialer)
        return std::pair{m_dialer->currentAddress(), m_request->target.port};
    if (m_upstream)
        return std::pair{m_upstream->peerAddress(), m_request->target.port};
    return std::nullopt;
}

bool ProxiedConnection::isOpen() const
{
    return !isClosed(m_client) || !isClosed(m_upstream);
}

bool ProxiedConnection::isIdle() const
{
    return m_hasAnswered && m_phase == Phase::readingHead && m_buffer.isEmpty() && !isClosed(m_client);
}

QString ProxiedConnection::site() const
{
    return m_request ? connectionSite(m_request->target.host) : QString();
}

void ProxiedConnection::giveUpOnServer()
{
    // Once a tunnel is open, or an answer of the server's began, no answer of the proxy's own can follow.
    if (m_responseBegun || m_informationalSent
        || (m_phase == Phase::relaying && m_request->kind == ProxyRequest::Kind::tunnel))
        return close();
    refuse(ProxyRefusal::timedOut());
}

void ProxiedConnection::clientSpoke()
{
    if (m_phase == Phase::closing || m_responseBegun)
        return;
    m_awaitingServerSince = Clock::now();
    m_deliveredSinceAwaiting = 0;
}

void ProxiedConnection::serverAnswered()
{
    // A begun answer, however its server trickles it, holds the engine's
    // connection as an unanswered request does: the wait goes on.
    if (!m_responseBegun)
        m_awaitingServerSince.reset();
}

void ProxiedConnection::readHeadBytes()
{
    // Only what has come: a read of the whole room would take that much memory each time.
    m_buffer += m_client->read(std::min(m_client->bytesAvailable(), qint64(m_headReader.room(m_buffer))));
}

void ProxiedConnection::readRequestHead()
{
    readHeadBytes();
    if (!m_headShare->hold(m_buffer.size()))
        return close();
    switch (m_headReader.take(m_buffer)) {
    case HttpHeadReader::Outcome::incomplete:
        return;
    case HttpHeadReader::Outcome::tooLarge:
        return refuse(ProxyRefusal::refusedRequest(431));
    case HttpHeadReader::Outcome::startLineTooLong:
        return refuse(ProxyRefusal::refusedRequest(414));
    case HttpHeadReader::Outcome::malformed:
        return refuse(ProxyRefusal::refusedRequest(400));
    case HttpHeadReader::Outcome::complete:
        break;
    }
    m_headDeadline.stop();
    m_headShare.reset();
    clientSpoke();
    std::variant<ProxyRequest, int> reading = readProxyRequest(m_headReader.head());
    if (const int* status = std::get_if<int>(&reading))
        return refuse(ProxyRefusal::refusedRequest(*status));
    const std::optional<ProxyShares::ShareId> share = m_context.shares->shareOf(m_headReader.head());
    if (!share)
        return refuse(ProxyRefusal::credentialAsked());
    take(std::get<ProxyRequest>(std::move(reading)), *share);
}

void ProxiedConnection::take(ProxyRequest request, ProxyShares::ShareId share)
{
    m_request = std::move(request);
    const ConnectionPool pool = poolOf(share, *m_request);
    // A kept connection holds its place in its pool already.
    if (pool != m_pool && !m_context.pools->makeRoom(pool))
        return refuse(ProxyRefusal::tooManyConnections());
    m_pool = pool;
    // An address written as the host is its own answer, and never pinned.
    if (const std::optional<QHostAddress> literal = hostLiteral(m_request->target.host))
        return judge({*literal});
    lookUp();
}

void ProxiedConnection::lookUp()
{
    m_phase = Phase::lookingUp;
    const QString host = m_request->target.host;
    const ConnectionRule::Lookup lookup = m_context.rule->lookupOf(host);
    if (lookup.pinned)
        return judge(*lookup.pinned);
    const std::chrono::milliseconds wait = m_context.limits.lookupWait;
    duzudevi::launchTask(this, QStringLiteral("look up a host for the browser's proxy"),
                         [self = QPointer(this), lookup, host, wait]() -> QCoro::Task<> {
                             const HostLookupAnswer answer = co_await lookUpWithin(lookup.resolve, host, wait);
                             // The connection may have closed while the name was looked up.
                             if (self)
                                 self->takeAnswer(answer, lookup.pinEpoch);
                         });
}

void ProxiedConnection::takeAnswer(const HostLookupAnswer& answer, quint64 pinEpoch)
{
    if (m_phase != Phase::lookingUp)
        return;
    if (answer.timedOut)
        return refuse(ProxyRefusal::timedOut());
    if (!answer.addresses || answer.addresses->isEmpty())
        return refuse(ProxyRefusal::nameNotResolved());
    judge(m_context.rule->keep(m_request->target.host, pinEpoch, *answer.addresses));
}

void ProxiedConnection::judge(const ConnectionRule::Addresses& addresses)
{
    const quint16 port = m_request->target.port;
    if (!m_context.rule->allowsEach(addresses, port))
        return refuse(ProxyRefusal::blocked());
    m_phase = Phase::connecting;
    m_judgedAddresses = addresses;
    if (QTcpSocket* kept = takeKeptUpstream())
        return adopt(kept, true);
    dial();
}

void ProxiedConnection::dial()
{
    m_dialer = new UpstreamDialer(m_judgedAddresses, m_request->target.port, m_context.rule,
                                  m_context.limits.connectWait, socketReadAhead, this);
    connect(m_dialer, &UpstreamDialer::connected, this, &ProxiedConnection::adoptUpstream);
    connect(m_dialer, &UpstreamDialer::failed, this, &ProxiedConnection::refuse);
    m_dialer->start();
}

// The kept connection, for a request that may keep it (see ProxyRequest) to
// the same host and port, at one of its judged addresses, with nothing from
// its server since; otherwise none, and the kept one goes.
QTcpSocket* ProxiedConnection::takeKeptUpstream()
{
    QTcpSocket* kept = std::exchange(m_keptUpstream, nullptr);
    if (!kept)
        return nullptr;
    const bool serves = m_request->mayKeepServerConnection() && kept->state() == QAbstractSocket::ConnectedState
        && kept->bytesAvailable() == 0 && m_keptTarget.host == m_request->target.host && m_keptTarget.port == m_request->target.port
        && m_judgedAddresses.contains(kept->peerAddress());
    kept->disconnect();
    if (serves)
        return kept;
    kept->abort();
    kept->deleteLater();
    return nullptr;
}

void ProxiedConnection::adoptUpstream()
{
    adopt(m_dialer->takeSocket(), false);
}

void ProxiedConnection::adopt(QTcpSocket* upstream, bool wasKept)
{
    m_upstream = upstream;
    m_upstream->setParent(this);
    m_phase = Phase::relaying;
    m_onKeptUpstream = wasKept;
    connect(m_upstream, &QTcpSocket::disconnected, this, [this] {
        const bool plainAndUnanswered =
            !m_responseBegun && m_phase == Phase::relaying && m_request->kind == ProxyRequest::Kind::plain;
        // A kept connection its server ended as the request went out, before
        // a byte of the answer: the request goes out again on a new one.
        if (plainAndUnanswered && m_onKeptUpstream && m_responseBuffer.isEmpty() && m_upstream->bytesAvailable() == 0
            && !m_informationalSent) {
            m_upstream->disconnect(this);
            m_upstream->deleteLater();
            m_upstream = nullptr;
            stopReadingResponseHead();
            m_phase = Phase::connecting;
            return dial();
        }
        if (plainAndUnanswered)
            readResponseHead();
        deleteWhenClosed();
    });
    if (m_request->kind == ProxyRequest::Kind::tunnel)
        openTunnel();
    else
        sendPlainRequest();
}

void ProxiedConnection::openTunnel()
{
    m_context.failures->forget(m_request->failureKey);
    m_client->write("HTTP/1.1 200 Connection Established\r\n\r\n");
    // The proxy's answer is the tunnel's first: the client speaks next,
    // unless what it sent after its CONNECT already waits for its server.
    if (m_buffer.isEmpty())
        serverAnswered();
    m_upstream->write(std::exchange(m_buffer, {}));
    relay(m_client, m_upstream, MessageBodyEnd::atClose(), &ProxiedConnection::endTunnel, &ProxiedConnection::endTunnel);
    relay(m_upstream, m_client, MessageBodyEnd::atClose(), &ProxiedConnection::endTunnel, &ProxiedConnection::endTunnel);
}

void ProxiedConnection::sendPlainRequest()
{
    m_upstream->write(upstreamRequestHead(*m_request));
    // The request's body, as far as it came with its head; the rest follows.
    // What came after its end is the next request's, and waits for it.
    MessageBodyEnd body = m_request->bodyEnd;
    const qsizetype bodyStart = body.consume(m_buffer);
    if (body.isMalformed())
        return close();
    m_upstream->write(m_buffer.constData(), bodyStart);
    m_buffer.remove(0, bodyStart);
    // Sent now, not on the event loop's next round: each hop adds its latency to every request.
    m_upstream->flush();
    if (body.isComplete())
        m_requestSent = true;
    else
        relay(m_client, m_upstream, body, &ProxiedConnection::requestSent, &ProxiedConnection::close);
    m_responseHeadReading = {
        connect(m_upstream, &QTcpSocket::readyRead, this, &ProxiedConnection::readResponseHead),
        connect(m_client, &QTcpSocket::bytesWritten, this, &ProxiedConnection::readResponseHead),
    };
    readResponseHead();
}

void ProxiedConnection::readResponseHead()
{
    while (!m_responseBegun && m_phase == Phase::relaying) {
        // Interim answers wait, as a body does, for a client that reads them.
        if (m_client->bytesToWrite() >= m_context.limits.bufferedBytes)
            return;
        m_responseBuffer += m_upstream->read(
            std::min(m_upstream->bytesAvailable(), qint64(m_responseHeadReader.room(m_responseBuffer))));
        switch (m_responseHeadReader.take(m_responseBuffer)) {
        case HttpHeadReader::Outcome::incomplete:
            if (isClosed(m_upstream))
                refuseUpstreamAnswer(m_responseBuffer.isEmpty() ? QStringLiteral("ERR_EMPTY_RESPONSE")
                                                        : QStringLiteral("ERR_INVALID_HTTP_RESPONSE"));
            return;
        case HttpHeadReader::Outcome::tooLarge:
        case HttpHeadReader::Outcome::startLineTooLong:
            return refuseUpstreamAnswer(QStringLiteral("ERR_RESPONSE_HEADERS_TOO_BIG"));
        case HttpHeadReader::Outcome::malformed:
            return refuseUpstreamAnswer(QStringLiteral("ERR_INVALID_HTTP_RESPONSE"));
        case HttpHeadReader::Outcome::complete:
            break;
        }
        const HttpHead head = m_responseHeadReader.head();
        const std::optional<int> status = head.status();
        if (!status)
            return refuseUpstreamAnswer(QStringLiteral("ERR_INVALID_HTTP_RESPONSE"));
        if (!isInformational(*status))
            return relayResponseBody(head, *status);
        if (m_interimAnswers == m_context.limits.interimAnswers)
            return refuseEndlessInterimAnswers();
        passInterimAnswer(head);
    }
}

void ProxiedConnection::passInterimAnswer(const HttpHead& head)
{
    ++m_interimAnswers;
    m_informationalSent = true;
    // The server lives: the wait for its final answer starts again.
    m_awaitingServerSince = Clock::now();
    m_client->write(writtenHead(head.startLine, withoutHopByHopFields(head.fields)));
}

void ProxiedConnection::refuseEndlessInterimAnswers()
{
    duzudevi::Vidiv::log(duzudevi::VidivLogLevel::warning,
                         QStringLiteral("The browser's proxy ended a request whose server sent interim answers past the limit"),
                         {{QStringLiteral("action"), QStringLiteral("web_proxy_interim_answers")},
                          {QStringLiteral("limit"), m_context.limits.interimAnswers}});
    refuseUpstreamAnswer(QStringLiteral("ERR_RESPONSE_HEADERS_TOO_BIG"));
}

void ProxiedConnection::relayResponseBody(const HttpHead& head, int status)
{
    const std::optional<ResponseFraming> framing = ResponseFraming::of(m_request->method, status, head);
    if (!framing)
        return refuseUpstreamAnswer(head.contentLength() ? QStringLiteral("ERR_INVALID_HTTP_RESPONSE")
                                                         : QStringLiteral("ERR_RESPONSE_HEADERS_MULTIPLE_CONTENT_LENGTH"));
    MessageBodyEnd end = framing->bodyEnd;
    m_responseBegun = true;
    serverAnswered();
    stopReadingResponseHead();
    m_context.failures->forget(m_request->failureKey);
    // An answer that only its server's close ends, or one in another
    // protocol, leaves no place for a next request; nor does an older
    // version's, whose reader keeps no connection it was not told to.
    m_keepsClient = m_request->keepsConnection && status != 101 && !end.endsAtClose()
        && head.startLine.startsWith("HTTP/1.1 ");
    m_keepsUpstream = m_request->mayKeepServerConnection() && status != 101 && !end.endsAtClose()
        && head.startLine.startsWith("HTTP/1.1 ") && !asksToClose(head);
    QList<HttpHeadField> fields = framing->fieldsForClient(withoutHopByHopFields(head.fields));
    if (!m_keepsClient) {
        fields.append(HttpHeadField{"Connection", "close"});
        fields.append(HttpHeadField{"Proxy-Connection", "close"});
    }
    const QByteArray bodyStart = std::exchange(m_responseBuffer, {});
    const qsizetype bodyStartLength = end.consume(bodyStart);
    // The body's framing broke: not one byte of it goes on.
    if (end.isMalformed())
        return close();
    m_client->write(writtenHead(head.startLine, fields));
    m_client->write(bodyStart.constData(), bodyStartLength);
    // Sent now, as the request was.
    m_client->flush();
    if (end.isComplete())
        return endAfterResponse();
    relay(m_upstream, m_client, end, &ProxiedConnection::endAfterResponse, &ProxiedConnection::endCutShortResponse);
}

void ProxiedConnection::relay(QTcpSocket* source, QTcpSocket* sink, MessageBodyEnd end,
                              void (ProxiedConnection::*onEnded)(), void (ProxiedConnection::*onCutShort)())
{
    auto* relay = new OneWayRelay(source, sink, end, m_context.limits.bufferedBytes, this);
    // A kept connection relays many: each goes once it is done.
    for (auto signal : {&OneWayRelay::ended, &OneWayRelay::cutShort, &OneWayRelay::broken})
        connect(relay, signal, relay, &QObject::deleteLater);
    connect(relay, &OneWayRelay::ended, this, [this, onEnded] {
        if (m_phase != Phase::closing)
            (this->*onEnded)();
    });
    connect(relay, &OneWayRelay::cutShort, this, [this, onCutShort] {
        if (m_phase != Phase::closing)
            (this->*onCutShort)();
    });
    connect(relay, &OneWayRelay::broken, this, &ProxiedConnection::close);
    relay->start();
}

void ProxiedConnection::requestSent()
{
    // The relay ends at the client's close too.
    if (isClosed(m_client))
        return close();
    m_requestSent = true;
}

void ProxiedConnection::endCutShortResponse()
{
    // Its client still reads the body, and would take what came next for
    // the rest of it: its connection ends once what came went out.
    m_keepsClient = false;
    endAfterResponse();
}

void ProxiedConnection::endAfterResponse()
{
    // An answer that came before its request's body was whole leaves the rest of the body to tell apart.
    if (m_keepsClient && m_requestSent && !isClosed(m_client))
        return awaitNextRequest();
    m_phase = Phase::closing;
    m_upstream->abort();
    closeClientAfterWriting();
}

void ProxiedConnection::awaitNextRequest()
{
    m_hasAnswered = true;
    keepOrDropUpstream();
    m_request.reset();
    m_requestSent = false;
    m_responseBegun = false;
    m_informationalSent = false;
    m_interimAnswers = 0;
    m_keepsClient = false;
    m_keepsUpstream = false;
    m_onKeptUpstream = false;
    m_awaitingServerSince.reset();
    awaitRequestHead();
}

void ProxiedConnection::stopReadingResponseHead()
{
    for (const QMetaObject::Connection& connection : std::exchange(m_responseHeadReading, {}))
        disconnect(connection);
}

void ProxiedConnection::keepOrDropUpstream()
{
    // What came after the answer's end is no answer of the next request's.
    if (!m_keepsUpstream || isClosed(m_upstream) || m_upstream->bytesAvailable() > 0)
        return dropUpstream();
    stopReadingResponseHead();
    if (m_dialer)
        m_dialer->deleteLater();
    m_dialer = nullptr;
    m_upstream->disconnect(this);
    m_keptUpstream = std::exchange(m_upstream, nullptr);
    m_keptTarget = m_request->target;
    connect(m_keptUpstream, &QTcpSocket::disconnected, m_keptUpstream, &QObject::deleteLater);
}

void ProxiedConnection::dropUpstream()
{
    stopReadingResponseHead();
    if (m_dialer)
        m_dialer->deleteLater();
    m_dialer = nullptr;
    // Its close says nothing more to this connection.
    m_upstream->disconnect(this);
    m_upstream->abort();
    m_upstream->deleteLater();
    m_upstream = nullptr;
}

void ProxiedConnection::endTunnel()
{
    // One side closed: what the other still has to write goes out first.
    m_phase = Phase::closing;
    m_upstream->disconnectFromHost();
    closeClientAfterWriting();
}

void ProxiedConnection::refuseUpstreamAnswer(const QString& engineError)
{
    // Once an interim answer went out, a status of the proxy's own cannot
    // follow: the client hears the interim answers and then the close, and
    // the log says why.
    if (m_informationalSent) {
        m_context.failures->record(m_request->failureKey, WebConnectionProxy::Failure{engineError});
        m_phase = Phase::closing;
        m_awaitingServerSince.reset();
        m_upstream->abort();
        return closeClientAfterWriting();
    }
    refuse(ProxyRefusal::upstream(engineError));
}

void ProxiedConnection::refuse(const ProxyRefusal& refusal)
{
    if (m_phase == Phase::closing)
        return;
    // Recorded before the answer goes out: the engine reports the failure only once it has the answer.
    if (!refusal.engineError.isEmpty() && m_request)
        m_context.failures->record(m_request->failureKey, WebConnectionProxy::Failure{refusal.engineError});
    m_phase = Phase::closing;
    m_headDeadline.stop();
    m_headShare.reset();
    m_awaitingServerSince.reset();
    if (m_dialer)
        m_dialer->cancel();
    if (m_upstream)
        m_upstream->abort();
    m_client->write(refusal.response());
    closeClientAfterWriting();
}

void ProxiedConnection::close()
{
    Q_ASSERT(thread() == QThread::currentThread());
    m_phase = Phase::closing;
    m_headDeadline.stop();
    m_headShare.reset();
    m_awaitingServerSince.reset();
    if (m_dialer)
        m_dialer->cancel();
    if (m_upstream)
        m_upstream->abort();
    if (m_client)
        m_client->abort();
    deleteWhenClosed();
}

void ProxiedConnection::endAsRefused()
{
    if (m_phase == Phase::connecting)
        return refuse(ProxyRefusal::blocked());
    close();
}

void ProxiedConnection::closeClientAfterWriting()
{
    m_client->disconnectFromHost();
    deleteWhenClosed();
}

void ProxiedConnection::deleteWhenClosed()
{
    if (isClosed(m_client) && isClosed(m_upstream))
        deleteLater();
}

} // namespace vosk
