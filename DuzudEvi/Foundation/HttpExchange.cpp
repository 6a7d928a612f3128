#include "Foundation/HttpExchange.h"

#include "Configuration/Vidiv.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/HttpRedirectHop.h"
#include "Foundation/TaskLauncher.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>
#include <QTimer>

#include <utility>

namespace duzudevi {

namespace {

std::optional<int> statusOf(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
}

// An HTTP status with a content, protocol or server error is an answer to
// read; codes below 200 are failures of the transport, even after a status
// arrived (a connection cut mid-body).
bool isHttpAnswer(const QNetworkReply& reply)
{
    return statusOf(reply) && (reply.error() == QNetworkReply::NoError || reply.error() >= 200);
}

// The file goes with the reply that reads it; one that cannot be opened
// fails the reply.
QNetworkReply* sendFile(QNetworkAccessManager& network, const QNetworkRequest& networkRequest, const HttpRequest& request)
{
    auto* file = new QFile(*request.bodyFile);
    file->open(QIODevice::ReadOnly);
    QNetworkReply* reply = network.sendCustomRequest(networkRequest, request.method, file);
    file->setParent(reply);
    return reply;
}

QNetworkReply* send(QNetworkAccessManager& network, const HttpRequest& request)
{
    const QNetworkRequest networkRequest = request.networkRequest();
    if (request.bodyFile)
        return sendFile(network, networkRequest, request);
    if (request.body)
        return network.sendCustomRequest(networkRequest, request.method, *request.body);
    return network.sendCustomRequest(networkRequest, request.method);
}

} // namespace

HttpExchange::HttpExchange(HttpRequest request, QNetworkAccessManager& network, WebAddressPolicy addresses,
                           QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_hopRequest(m_request)
    , m_network(&network)
    , m_addresses(std::move(addresses))
{
    connect(&m_idleDeadline, &DeadlineTimer::expired, this, [this] { abortWith(HttpError::Kind::idleTimeout); });
    connect(&m_totalDeadline, &DeadlineTimer::expired, this, [this] { abortWith(HttpError::Kind::totalTimeout); });
    // A first-byte limit that runs out reads as the idle limit: nothing came.
    connect(&m_firstByteDeadline, &DeadlineTimer::expired, this, [this] { abortWith(HttpError::Kind::idleTimeout); });
    // The lookup may answer at once; its outcome still comes from the event
    // loop, once the caller has connected to the signals.
    if (checksAddresses())
        QMetaObject::invokeMethod(this, [this] { startLookUp(m_hopRequest); }, Qt::QueuedConnection);
    else
        sendCurrentRequest();
    if (m_request.firstByteTimeout)
        m_firstByteDeadline.start(*m_request.firstByteTimeout);
    restartIdleDeadline();
    m_totalDeadline.start(m_request.totalTimeout);
}

HttpExchange::~HttpExchange()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void HttpExchange::cancel()
{
    abortWith(HttpError::Kind::cancelled);
}

void HttpExchange::holdIdleDeadline(bool hold)
{
    if (hold)
        ++m_idleHolds;
    else if (m_idleHolds > 0)
        --m_idleHolds;
    restartIdleDeadline();
}

bool HttpExchange::usedHttp2() const
{
    return m_reply && m_reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
}

void HttpExchange::sendCurrentRequest()
{
    // Qt would send an unreadable body file as an empty body.
    if (m_hopRequest.bodyFile && !QFileInfo(*m_hopRequest.bodyFile).isReadable()) {
        const HttpError unreadable = HttpError::transport(QNetworkReply::ContentAccessDenied,
                                                          QStringLiteral("The request's body file could not be read."));
        QTimer::singleShot(0, this, [this, unreadable] { failLookup(unreadable); });
        return;
    }
    const bool toAddress = m_addressIndex < m_hopAddresses.size();
    m_reply = send(*m_network, toAddress ? m_hopRequest.sentTo(m_hopAddresses[m_addressIndex]) : m_hopRequest);
    m_reply->setParent(this);
    connectReply();
}

bool HttpExchange::sendToNextAddress()
{
    if (m_abortReason || m_response || !m_reply || m_addressIndex + 1 >= m_hopAddresses.size())
        return false;
    const std::optional<HttpError> failure = failureOfReply();
    if (!failure || !failure->isUnopenedConnection())
        return false;
    dropReply();
    ++m_addressIndex;
    sendCurrentRequest();
    return true;
}

// The current reply goes quietly: its answer is not wanted.
void HttpExchange::dropReply()
{
    QNetworkReply* previous = m_reply;
    m_reply = nullptr;
    previous->disconnect(this);
    previous->abort();
    previous->deleteLater();
}

void HttpExchange::connectReply()
{
    QNetworkReply* reply = m_reply;
    const auto progressed = [this] { restartIdleDeadline(); };
    connect(reply, &QNetworkReply::socketStartedConnecting, this, &HttpExchange::connectionStarted);
    connect(reply, &QNetworkReply::encrypted, this, &HttpExchange::connectionEncrypted);
    connect(reply, &QNetworkReply::requestSent, this, &HttpExchange::requestSent);
    connect(reply, &QNetworkReply::uploadProgress, this, [progressed](qint64 bytesSent, qint64) {
        if (bytesSent > 0)
            progressed();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, progressed] {
        progressed();
        emit headersArrived();
        if (m_finished || (m_request.redirectRule && followRedirect()))
            return;
        // With no redirect left to Qt, these headers are the answer's own,
        // and a listener may judge them before any of the body arrives.
        if (!m_request.followsRedirects || m_request.redirectRule)
            deliverResponseOnce();
    });
    connect(reply, &QNetworkReply::redirected, this, [this] { ++m_redirectCount; });
    // Never ignored: the handshake then fails, and the first problem says why.
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        if (!m_firstCertificateError && !errors.isEmpty())
            m_firstCertificateError = int(errors.first().error());
    });
    connect(reply, &QNetworkReply::readyRead, this, &HttpExchange::receiveBody);
    connect(reply, &QNetworkReply::finished, this, &HttpExchange::finish);
}

void HttpExchange::restartIdleDeadline()
{
    // Before the head, a first-byte limit alone runs; holds suspend the rest.
    const bool waitsForHead = m_request.firstByteTimeout && !m_response;
    if (m_finished || waitsForHead || m_idleHolds > 0) {
        m_idleDeadline.stop();
        return;
    }
    m_idleDeadline.start(m_request.idleTimeout);
}

bool HttpExchange::followRedirect()
{
    if (m_redirectPending)
        return true;
    const std::optional<int> status = statusOf(*m_reply);
    if (!status || m_response || m_redirectCount >= HttpRedirectRule::maximumHops)
        return false;
    std::optional<HttpRequest> hop
        = HttpRedirectHop::next(m_hopRequest, m_request.url, *status, m_reply->rawHeader("Location"));
    if (!hop)
        return false;
    m_redirectPending = true;
    startLookUp(std::move(*hop));
    return true;
}

void HttpExchange::startLookUp(HttpRequest hop)
{
    launchTask(this, QStringLiteral("http_request"), [this, hop] { return lookUpHop(hop); });
}

QCoro::Task<> HttpExchange::lookUpHop(HttpRequest hop)
{
    const QPointer<HttpExchange> self(this);
    // The frame keeps its own resolver, whatever becomes of the exchange.
    const WebAddressPolicy::Resolver resolve = m_addresses.resolve;
    QList<QHostAddress> addresses;
    std::optional<HttpError> failure;
    try {
        QCoro::Task<QList<QHostAddress>> lookup = resolve(hop.url.host(QUrl::FullyEncoded));
        addresses = co_await std::move(lookup);
    } catch (const HttpError& error) {
        failure = error;
    }
    if (!self || m_finished)
        co_return;
    if (failure)
        failLookup(*failure);
    else
        takeHop(std::move(hop), addresses);
}

void HttpExchange::takeHop(HttpRequest hop, const QList<QHostAddress>& addresses)
{
    if (m_redirectPending) {
        m_redirectPending = false;
        const bool redirectEnded = std::exchange(m_pendingReplyEnded, false);
        if (!m_addresses.allowsRedirect(m_hopAddresses, addresses)) {
            refuseRedirect(redirectEnded);
            return;
        }
        dropReply();
        ++m_redirectCount;
    }
    m_hopRequest = std::move(hop);
    m_hopAddresses = addresses;
    m_addressIndex = 0;
    sendCurrentRequest();
}

// The redirect's own answer, held while its target was looked up, is the
// response after all.
void HttpExchange::refuseRedirect(bool redirectEnded)
{
    deliverResponseOnce();
    receiveBody();
    if (redirectEnded)
        finish();
}

void HttpExchange::failLookup(const HttpError& failure)
{
    m_redirectPending = false;
    m_lookupFailure = failure;
    if (m_reply)
        dropReply();
    finish();
}

void HttpExchange::deliverResponseOnce()
{
    if (m_response || !m_reply)
        return;
    const std::optional<int> status = statusOf(*m_reply);
    if (!status)
        return;
    HttpResponse response;
    response.status = *status;
    for (const auto& [name, value] : m_reply->rawHeaderPairs())
        response.headers.emplace_back(name, value);
    // Qt follows no redirect of an exchange that checks its addresses, and
    // the reply names the address it went to.
    response.url = checksAddresses() ? m_hopRequest.url : m_reply->url();
    m_response = response;
    m_firstByteDeadline.stop();
    restartIdleDeadline();
    emit responseReceived(*m_response);
}

void HttpExchange::receiveBody()
{
    if (m_finished || !m_reply || m_abortReason || m_redirectPending)
        return;
    deliverResponseOnce();
    // Bytes without an HTTP status are no answer of ours; a receiver may
    // also have ended the exchange when it heard of the response.
    if (!m_response || m_abortReason)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return;
    restartIdleDeadline();
    const qint64 room = m_request.maximumBodyBytes - m_bodyBytes;
    m_bodyBytes += bytes.size();
    if (m_bodyBytes <= m_request.maximumBodyBytes) {
        emit bodyReceived(bytes);
        return;
    }
    // Listeners that keep the start of a long body get it up to the cap.
    if (room > 0)
        emit bodyReceived(bytes.left(room));
    abortWith(HttpError::Kind::bodyTooLarge);
}

void HttpExchange::finish()
{
    if (m_finished)
        return;
    if (m_redirectPending && !m_abortReason) {
        m_pendingReplyEnded = true;
        return;
    }
    // Whatever arrived with the end still belongs to the body; reading it
    // may pass the cap, or a receiver may cancel, and end the exchange.
    receiveBody();
    if (m_finished || sendToNextAddress())
        return;
    m_finished = true;
    m_idleDeadline.stop();
    m_totalDeadline.stop();
    m_firstByteDeadline.stop();
    if (!m_abortReason)
        deliverResponseOnce();
    m_failure = failureOfReply();
    if (m_failure && m_failure->kind() != HttpError::Kind::cancelled)
        logFailure();
    emit finished();
}

void HttpExchange::abortWith(HttpError::Kind reason)
{
    if (m_finished || m_abortReason)
        return;
    m_abortReason = reason;
    // Qt finishes the reply inside abort(), unless it already had; while a
    // host is looked up there is none.
    if (m_reply)
        m_reply->abort();
    finish();
}

std::optional<HttpError> HttpExchange::failureOfReply() const
{
    const QNetworkReply::NetworkError error = m_reply ? m_reply->error() : QNetworkReply::OperationCanceledError;
    if (m_lookupFailure)
        return m_lookupFailure;
    if (m_abortReason)
        return HttpError::ofKind(*m_abortReason, error).withCertificateError(m_firstCertificateError);
    if (m_reply && isHttpAnswer(*m_reply))
        return std::nullopt;
    if (error == QNetworkReply::NoError)
        return HttpError::transport(QNetworkReply::ProtocolFailure, QStringLiteral("The server's answer was not HTTP."));
    return HttpError::transport(error, m_reply->errorString()).withCertificateError(m_firstCertificateError);
}

void HttpExchange::logFailure() const
{
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("HTTP request failed"),
                         {{QStringLiteral("action"), QStringLiteral("http_request")},
                          {QStringLiteral("method"), QString::fromLatin1(m_request.method)},
                          {QStringLiteral("url"), HttpAddress::forLog(m_request.url)},
                          {QStringLiteral("error_code"), m_failure->code()},
                          {QStringLiteral("error"), m_failure->message()}});
}

} // namespace duzudevi
