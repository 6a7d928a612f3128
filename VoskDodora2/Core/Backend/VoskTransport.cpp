/*
 * Sends one HTTP request as a coroutine and logs how it ended. The exchange's signals, its
 * destruction and the cancellation token all settle one shared outcome, and the coroutine waits on
 * that alone. Meanwhile a recorder notes the moments of the exchange, which become the metrics of
 * the log event. Each way out of the wait logs first and then returns the response or throws.
 */
#include "Core/Backend/VoskTransport.h"

#include "Configuration/Vidiv.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"
#include "Foundation/HttpAddress.h"
#include "Foundation/HttpClient.h"
#include "Foundation/HttpExchange.h"
#include "ProviderTransport/URLErrorCode.h"

#include <QCoroFuture>
#include <QPointer>

#include <memory>

namespace vosk {

using namespace duzudevi;

namespace {

using Clock = std::chrono::steady_clock;

// finished says only that the exchange is over, whether well or badly: failure() tells which.
// dropped means that the exchange object was destroyed during the wait, so it must not be touched
// after it.
enum class TransferEnd { finished, cancelled, dropped };

// Notes the phases of one exchange as Qt reports them: Qt says nothing of
// DNS, of the TLS start or of the request start, so those stay absent. The
// phases live apart from the waiting coroutine, so a dropped wait leaves the
// exchange's signals nothing dangling to write to.
class MetricsRecorder {
public:
    MetricsRecorder(HttpExchange* exchange, const HttpClient& client)
        : m_start(Clock::now())
        , m_transaction(std::make_shared<VoskTransport::Timeline>())
    {
        m_transaction->isProxyConnection = client.goesThroughProxy();
        const auto transaction = m_transaction;
        QObject::connect(exchange, &HttpExchange::connectionStarted, exchange, [transaction] { transaction->connectStart = Clock::now(); });
        QObject::connect(exchange, &HttpExchange::connectionEncrypted, exchange,
                         [transaction] { transaction->secureConnectionEnd = Clock::now(); });
        QObject::connect(exchange, &HttpExchange::requestSent, exchange, [transaction] { transaction->requestEnd = Clock::now(); });
        // Only the first arrival of headers counts, so a repeated signal cannot shorten the
        // measured wait. The other moments are overwritten by a later signal and keep the latest
        // one.
        QObject::connect(exchange, &HttpExchange::headersArrived, exchange, [transaction] {
            if (!transaction->responseStart)
                transaction->responseStart = Clock::now();
        });
    }

    VoskTransport::Metrics collected(const HttpExchange& exchange) const
    {
        const Clock::time_point end = Clock::now();
        // Works on a copy, so signals that still arrive cannot change metrics already collected.
        VoskTransport::Timeline transaction = *m_transaction;
        // No signal reports reuse; it is concluded from never having seen connectionStarted.
        transaction.isReusedConnection = !transaction.connectStart;
        if (exchange.response()) {
            transaction.responseEnd = end;
            transaction.networkProtocolName = exchange.usedHttp2() ? QStringLiteral("h2") : QStringLiteral("http/1.1");
        }
        VoskTransport::Metrics metrics{{}, m_start, end};
        metrics.task.redirectCount = exchange.redirectCount();
        // Exactly one transaction is recorded for an exchange, so the log shows one attempt even
        // after redirects, which are counted on their own.
        metrics.task.transactionMetrics.push_back(transaction);
        return metrics;
    }

private:
    Clock::time_point m_start;
    std::shared_ptr<VoskTransport::Timeline> m_transaction;
};

// The list holds lower-case names, hence the lowering here: "Authorization" is found as
// "authorization".
bool carriesCredential(const HttpRequest& request)
{
    for (const auto& header : request.headers)
        if (VoskTransport::credentialHeaders().contains(QString::fromLatin1(header.first).toLower()))
            return true;
    return false;
}

// The domain has to match as well, because the same number can mean something else in another
// error domain.
bool isCancellation(const NetError& error)
{
    return error.domain == NetError::urlDomain && error.code == qint64(URLErrorCode::cancelled);
}

} // namespace

QCoro::Task<HttpResponse> VoskTransport::data(HttpRequest request, HttpClient* client, CancellationToken cancellation)
{
    // Taken ahead of the credential check, so a refused request has a duration in its log event
    // too.
    const Clock::time_point start = Clock::now();
    // A key or token never travels in the clear, whoever built the request.
    if (carriesCredential(request) && !HttpAddress::mayCarryCredentials(request.url)) {
        const HttpError refused = HttpError::transport(QNetworkReply::ProtocolUnknownError,
                                                       QStringLiteral("Credentials go only over https or to this machine"));
        const NetError error = NetError::fromHttpError(refused);
        logCompletion(request, start, std::nullopt, nullptr, &error);
        throw refused;
    }

    // A QPointer, since the client may destroy the exchange while this coroutine is suspended; it
    // then turns null instead of dangling.
    QPointer<HttpExchange> exchange = client->start(request);
    MetricsRecorder recorder(exchange, *client);
    // Shared with the signal handlers, which keep the buffer and the outcome alive for as long as
    // the exchange can still emit.
    auto body = std::make_shared<QByteArray>();
    auto ended = std::make_shared<FirstOutcome<TransferEnd>>();
    QObject::connect(exchange, &HttpExchange::bodyReceived, exchange, [body](const QByteArray& chunk) { body->append(chunk); });
    QObject::connect(exchange, &HttpExchange::finished, exchange, [ended] { ended->settle(TransferEnd::finished); });
    // The client went away with the exchange: the wait still ends.
    QObject::connect(exchange, &QObject::destroyed, [ended] { ended->settle(TransferEnd::dropped); });
    const auto callback = cancellation.onCancel([ended] { ended->settle(TransferEnd::cancelled); });

    const TransferEnd end = co_await ended->future();
    // The token may outlive this call, so the callback is taken off before anything can throw.
    cancellation.removeCallback(callback);
    if (end == TransferEnd::dropped) {
        const HttpError dropped = HttpError::ofKind(HttpError::Kind::cancelled);
        const NetError error = NetError::fromHttpError(dropped);
        logCompletion(request, start, std::nullopt, nullptr, &error);
        throw dropped;
    }
    // From here the coroutine owns the exchange, and every return or throw below deletes it. The
    // dropped case had to leave earlier, as there is nothing left to own then.
    const std::unique_ptr<HttpExchange> finished(exchange.data());
    // Cancelled before the metrics and the failure are read, so that both describe the stopped
    // exchange.
    if (end == TransferEnd::cancelled)
        finished->cancel();
    const Metrics metrics = recorder.collected(*finished);
    if (finished->failure()) {
        const NetError error = NetError::fromHttpError(*finished->failure());
        // The exchange's own error is what gets logged, even when the caller receives
        // CancelledError in its place.
        logCompletion(request, start, metrics, nullptr, &error);
        if (end == TransferEnd::cancelled)
            throw CancelledError();
        throw *finished->failure();
    }
    HttpResponse response = *finished->response();
    // The chunks were gathered by the bodyReceived handler, so the body is put into the response
    // here.
    response.body = *body;
    logCompletion(request, start, metrics, &response, nullptr);
    co_return response;
}

// An error takes precedence over a response. Statuses 200 to 399 are logged as info, while others,
// and the -1 that stands for no response, are warnings with extra response fields.
void VoskTransport::logCompletion(const HttpRequest& request, Clock::time_point start, const std::optional<Metrics>& metrics,
                                  const HttpResponse* response, const NetError* error)
{
    LogFields fields = requestFields(request);
    fields.insert(QStringLiteral("action"), QStringLiteral("network_request"));
    fields.insert(QStringLiteral("duration_ms"), durationMs(start, Clock::now()).value_or(0));
    // Merging keeps fields that are already there, so the request's fields win over metrics,
    // failure or response fields of the same name.
    if (metrics)
        mergeLogFields(fields, metricsFields(*metrics));
    else
        fields.insert(QStringLiteral("metrics"), QStringLiteral("none"));

    if (error) {
        mergeLogFields(fields, failureFields(*error));
        // A cancelled request is an expected end and stays at info; other errors are warnings.
        const VidivLogLevel level = isCancellation(*error) ? VidivLogLevel::info : VidivLogLevel::warning;
        Vidiv::logger()->log(level, QStringLiteral("Network request did not complete"), fields);
        return;
    }
    const int status = response ? response->status : -1;
    fields.insert(QStringLiteral("status"), qint64(status));
    fields.insert(QStringLiteral("response_bytes"), qint64(response ? response->body.size() : 0));
    if (status >= 200 && status <= 399) {
        Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Network request"), fields);
        return;
    }
    if (response)
        mergeLogFields(fields, responseFields(*response));
    Vidiv::logger()->log(VidivLogLevel::warning, QStringLiteral("Network request answered an error"), fields);
}

} // namespace vosk
