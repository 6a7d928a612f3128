#include "ProviderTransport/ProviderDataTask.h"

#include "ProviderTransport/AIProviderSessionMetricsDelegate.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslError>
#include <algorithm>

namespace duzudevi {

namespace {

std::chrono::steady_clock::time_point now()
{
    return std::chrono::steady_clock::now();
}

bool goesThroughProxy(const QNetworkAccessManager& network)
{
    QNetworkProxy proxy = network.proxy();
    if (proxy.type() == QNetworkProxy::DefaultProxy)
        proxy = QNetworkProxy::applicationProxy();
    return proxy.type() != QNetworkProxy::NoProxy && proxy.type() != QNetworkProxy::DefaultProxy;
}

// An HTTP status with a content or server error is an answer to read; codes
// below 200 are failures of the transport, even after a status arrived.
bool isHttpAnswer(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() && (reply.error() == QNetworkReply::NoError || reply.error() >= 200);
}

} // namespace

ProviderDataTask::ProviderDataTask(int taskIdentifier, ProviderRequest request, QNetworkAccessManager& network,
                                   const ProviderSessionConfiguration& configuration,
                                   AIProviderSessionMetricsDelegate& delegate, QObject* parent)
    : QObject(parent)
    , m_taskIdentifier(taskIdentifier)
    , m_request(std::move(request))
    , m_network(network)
    , m_configuration(configuration)
    , m_delegate(delegate)
{
    for (QTimer* timer : {&m_idleTimer, &m_resourceTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this] { abortWith(ProviderNetworkError::AbortReason::timedOut); });
    }
}

ProviderDataTask::~ProviderDataTask()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void ProviderDataTask::resume()
{
    if (m_reply || m_completed)
        return;
    m_transaction.requestStart = now();
    m_reply = m_network.sendCustomRequest(m_request.networkRequest(), m_request.method,
                                          m_request.body.value_or(QByteArray()));
    m_reply->setParent(this);
    connectReply();
    restartIdleTimer();
    m_resourceTimer.start(m_configuration.resourceTimeout);
}

void ProviderDataTask::cancel()
{
    abortWith(ProviderNetworkError::AbortReason::cancelled);
}

void ProviderDataTask::connectReply()
{
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { m_transaction.connectStart = now(); });
    connect(reply, &QNetworkReply::encrypted, this, [this] { m_transaction.connectEnd = now(); });
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        m_transaction.requestEnd = now();
        // Plain HTTP has no signal of its own for an established connection.
        if (m_transaction.connectStart && !m_transaction.connectEnd)
            m_transaction.connectEnd = m_transaction.requestEnd;
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 bytesSent, qint64) {
        if (bytesSent > 0)
            restartIdleTimer();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_transaction.responseStart)
            m_transaction.responseStart = now();
        restartIdleTimer();
    });
    connect(reply, &QNetworkReply::redirected, this, [this] { ++m_redirectCount; });
    // Never ignored: the handshake then fails, and the first problem says why.
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        if (!m_firstCertificateError && !errors.isEmpty())
            m_firstCertificateError = int(errors.first().error());
    });
    connect(reply, &QNetworkReply::readyRead, this, &ProviderDataTask::receiveBytes);
    connect(reply, &QNetworkReply::finished, this, &ProviderDataTask::finish);
}

void ProviderDataTask::deliverResponseOnce()
{
    if (m_deliveredResponse || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_deliveredResponse = true;
    ProviderHttpResponse response;
    response.statusCode = status.toInt();
    for (const auto& [name, value] : m_reply->rawHeaderPairs())
        response.headers.append({name, value});
    response.url = m_reply->url();
    m_delegate.didReceiveResponse(*this, response);
}

void ProviderDataTask::receiveBytes()
{
    if (m_completed || !m_reply || m_abortReason != ProviderNetworkError::AbortReason::none)
        return;
    deliverResponseOnce();
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return;
    restartIdleTimer();
    m_bodyBytes += bytes.size();
    if (m_bodyBytes > m_configuration.maximumBodyBytes) {
        abortWith(ProviderNetworkError::AbortReason::bodyTooLarge);
        return;
    }
    m_delegate.didReceiveData(*this, bytes);
}

void ProviderDataTask::finish()
{
    if (m_completed)
        return;
    // Whatever arrived with the end still belongs to the body.
    receiveBytes();
    m_completed = true;
    m_idleTimer.stop();
    m_resourceTimer.stop();
    m_transaction.responseEnd = now();
    if (m_abortReason == ProviderNetworkError::AbortReason::none)
        deliverResponseOnce();

    m_delegate.didComplete(*this, transportFailure());
    m_delegate.didFinishCollectingMetrics(*this, collectedMetrics());
    deleteLater();
}

void ProviderDataTask::abortWith(ProviderNetworkError::AbortReason reason)
{
    if (m_completed || !m_reply || m_abortReason != ProviderNetworkError::AbortReason::none)
        return;
    m_abortReason = reason;
    m_reply->abort();
}

std::optional<ProviderNetworkError> ProviderDataTask::transportFailure() const
{
    const QNetworkReply::NetworkError error = m_reply ? m_reply->error() : QNetworkReply::OperationCanceledError;
    const QString errorString = m_reply ? m_reply->errorString() : QString();
    if (m_abortReason != ProviderNetworkError::AbortReason::none)
        return ProviderNetworkError::fromReply(error, errorString, m_abortReason, m_firstCertificateError);
    if (error == QNetworkReply::NoError || isHttpAnswer(*m_reply))
        return std::nullopt;
    return ProviderNetworkError::fromReply(error, errorString, m_abortReason, m_firstCertificateError);
}

ProviderTaskMetrics ProviderDataTask::collectedMetrics() const
{
    ProviderTaskMetrics::Transaction transaction = m_transaction;
    transaction.isReusedConnection = m_transaction.requestStart && !m_transaction.connectStart;
    transaction.isProxyConnection = goesThroughProxy(m_network);
    if (m_transaction.responseStart && m_reply) {
        const bool http2 = m_reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
        transaction.networkProtocolName = http2 ? QStringLiteral("h2") : QStringLiteral("http/1.1");
    }
    transaction.resourceFetchType = 1;

    ProviderTaskMetrics metrics;
    metrics.redirectCount = m_redirectCount;
    metrics.transactionMetrics.push_back(transaction);
    return metrics;
}

void ProviderDataTask::restartIdleTimer()
{
    if (m_completed)
        return;
    m_idleTimer.start(std::min(m_request.timeout, m_configuration.requestTimeout));
}

} // namespace duzudevi
