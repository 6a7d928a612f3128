#pragma once

#include "Core/Backend/NetError.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/HttpRequest.h"
#include "Foundation/HttpResponse.h"
#include "Logging/VidivLogger.h"
#include "ProviderTransport/ProviderTaskMetrics.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace duzudevi {
class HttpClient;
}

namespace vosk {

// The one way backend calls speak HTTP: the request goes out as built, the
// answer comes back as received, and every call leaves exactly one log event
// that places a slow or failed request (phase, timings, failure class)
// without ever showing a credential or a query value.
class VoskTransport {
public:
    VoskTransport() = delete;

    using Moment = duzudevi::ProviderTaskMetrics::Moment;
    using Timeline = duzudevi::ProviderTaskMetrics::Transaction;

    // Headers whose values are only ever logged as a fingerprint.
    static const QStringList& credentialHeaders();
    static const QStringList& loggedResponseHeaders();
    // Requests to these and their sub-domains are ours: their paths are logged.
    static const QStringList& backendDomains();

    // Every HTTP status is an answer; no answer at all throws the client's
    // HttpError unchanged, after it was logged (a cancel throws CancelledError).
    // A credential header bound for plain http off this machine is refused
    // unsent. Redirects stay within the origin, as for every request.
    static QCoro::Task<duzudevi::HttpResponse> data(duzudevi::HttpRequest request, duzudevi::HttpClient* client,
                                                    duzudevi::CancellationToken cancellation = {});

    struct Metrics {
        duzudevi::ProviderTaskMetrics task;
        Moment taskStart;
        Moment taskEnd;
    };
    static void logCompletion(const duzudevi::HttpRequest& request, std::chrono::steady_clock::time_point start,
                              const std::optional<Metrics>& metrics, const duzudevi::HttpResponse* response,
                              const NetError* error);

    static duzudevi::LogFields requestFields(const duzudevi::HttpRequest& request);
    static bool isBackendHost(const QString& host);
    static QString credentialFingerprint(const QByteArray& value);
    static duzudevi::LogFields metricsFields(const Metrics& metrics);
    static duzudevi::LogFields timingFields(const Timeline& timeline);
    static QString stage(const Timeline& timeline);
    static std::optional<qint64> durationMs(Moment start, Moment end);
    static duzudevi::LogFields responseFields(const duzudevi::HttpResponse& response);

    static duzudevi::LogFields failureFields(const NetError& error);
    static QString failureKind(const NetError& error);
    static std::optional<qint64> streamErrorDomain(const NetError& error);

    static inline const QString streamErrorDomainKey = QStringLiteral("_kCFStreamErrorDomainKey");
    static inline const QString streamErrorCodeKey = QStringLiteral("_kCFStreamErrorCodeKey");
    static inline const QString networkUnavailableReasonKey = QStringLiteral("NSURLErrorNetworkUnavailableReasonKey");
};

// Merges without replacing a field already present.
void mergeLogFields(duzudevi::LogFields& into, const duzudevi::LogFields& from);

} // namespace vosk
