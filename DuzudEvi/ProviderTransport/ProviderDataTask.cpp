/*
 * Runs one HTTP exchange and passes its signals to the session's delegate, noting the time of each
 * stage on the way. resume() starts the exchange and connects the handlers, the delegate then
 * hears of the response and the chunks, and finish() reports completion before metrics. After that
 * the task schedules its own deletion, so holders of a pointer must drop it once the metrics have
 * arrived.
 */
#include "ProviderTransport/ProviderDataTask.h"

#include "ProviderTransport/AIProviderSessionMetricsDelegate.h"
#include "ProviderTransport/ProviderNetworkError.h"
#include "Foundation/HttpClient.h"

namespace duzudevi {

namespace {

// The steady clock does not jump when the system time is changed, so differences between the
// stamps stay valid.
std::chrono::steady_clock::time_point now()
{
    return std::chrono::steady_clock::now();
}

ProviderHttpResponse providerResponse(const HttpResponse& response)
{
    ProviderHttpResponse converted;
    converted.statusCode = response.status;
    for (const auto& [name, value] : response.headers)
        converted.headers.append({name, value});
    converted.url = response.url;
    return converted;
}

} // namespace

// The client and the delegate are held by reference and must outlive the task; the configuration
// is copied.
ProviderDataTask::ProviderDataTask(int taskIdentifier, ProviderRequest request, HttpClient& client,
                                   const ProviderSessionConfiguration& configuration,
                                   AIProviderSessionMetricsDelegate& delegate, QObject* parent)
    : QObject(parent)
    , m_taskIdentifier(taskIdentifier)
    , m_request(std::move(request))
    , m_client(client)
    , m_configuration(configuration)
    , m_delegate(delegate)
{
}

// The QPointer is null if the exchange was never started or is already gone, and deleting null
// does nothing.
ProviderDataTask::~ProviderDataTask()
{
    delete m_exchange;
}

// Starts the exchange once; further calls, also after completion, have no effect.
void ProviderDataTask::resume()
{
    if (m_exchange || m_completed)
        return;
    m_transaction.requestStart = now();
    m_exchange = m_client.start(m_request.httpRequest(m_configuration));
    // The exchange exists just from the line above on, so the handlers catch the signals emitted
    // after this point.
    followExchange();
}

// Does not report anything itself: the delegate hears of the end through the exchange's finished
// signal. Before resume() there is nothing to cancel.
void ProviderDataTask::cancel()
{
    if (m_exchange)
        m_exchange->cancel();
}

// With this task as the context object, Qt drops the connections when the task is destroyed, so
// the lambdas do not run on a dead object.
void ProviderDataTask::followExchange()
{
    HttpExchange* exchange = m_exchange;
    connect(exchange, &HttpExchange::connectionStarted, this, [this] { m_transaction.connectStart = now(); });
    connect(exchange, &HttpExchange::connectionEncrypted, this, [this] { m_transaction.connectEnd = now(); });
    connect(exchange, &HttpExchange::requestSent, this, [this] {
        m_transaction.requestEnd = now();
        // Plain HTTP has no signal of its own for an established connection.
        if (m_transaction.connectStart && !m_transaction.connectEnd)
            m_transaction.connectEnd = m_transaction.requestEnd;
    });
    // The first arrival is kept; a later signal does not move the start of the response.
    connect(exchange, &HttpExchange::headersArrived, this, [this] {
        if (!m_transaction.responseStart)
            m_transaction.responseStart = now();
    });
    connect(exchange, &HttpExchange::responseReceived, this,
            [this](const HttpResponse& response) { m_delegate.didReceiveResponse(*this, providerResponse(response)); });
    connect(exchange, &HttpExchange::bodyReceived, this,
            [this](const QByteArray& chunk) { m_delegate.didReceiveData(*this, chunk); });
    connect(exchange, &HttpExchange::finished, this, &ProviderDataTask::finish);
}

// Runs inside a signal of the exchange, which the destructor deletes. deleteLater() therefore puts
// the deletion off until control is back in the event loop.
void ProviderDataTask::finish()
{
    // Guards against a repeated finished signal, so the delegate gets one completion and one set
    // of metrics.
    if (m_completed)
        return;
    m_completed = true;
    m_transaction.responseEnd = now();
    const std::optional<HttpError>& failure = m_exchange->failure();
    m_delegate.didComplete(*this, failure ? std::optional(ProviderNetworkError::fromHttpError(*failure)) : std::nullopt);
    m_delegate.didFinishCollectingMetrics(*this, collectedMetrics());
    deleteLater();
}

ProviderTaskMetrics ProviderDataTask::collectedMetrics() const
{
    ProviderTaskMetrics::Transaction transaction = m_transaction;
    // A request that started without the exchange ever opening a connection must have used one
    // that was already open.
    transaction.isReusedConnection = m_transaction.requestStart && !m_transaction.connectStart;
    transaction.isProxyConnection = m_client.goesThroughProxy();
    // The protocol is named just when headers arrived; a request that failed earlier leaves it
    // unset.
    if (m_transaction.responseStart && m_exchange)
        transaction.networkProtocolName = m_exchange->usedHttp2() ? QStringLiteral("h2") : QStringLiteral("http/1.1");
    transaction.resourceFetchType = 1;

    // The whole exchange is one transaction, redirects included; they show up in the count alone.
    ProviderTaskMetrics metrics;
    metrics.redirectCount = m_exchange ? m_exchange->redirectCount() : 0;
    metrics.transactionMetrics.push_back(transaction);
    return metrics;
}

} // namespace duzudevi
