#pragma once

#include "ProviderTransport/HttpResultDecision.h"
#include "ProviderTransport/ProviderRequestContext.h"
#include "ProviderTransport/ProviderRetryState.h"
#include "ProviderTransport/ProviderTransferResult.h"
#include "Logging/VidivLogger.h"

#include <QByteArray>
#include <QDateTime>
#include <array>
#include <chrono>
#include <functional>
#include <optional>

namespace duzudevi {

// Decides what a finished model request means: a body for the parser, a
// repeat (after a network error, a rate limit, a server error, a rejected
// credential or a refused reasoning summary), a pause, or a failure. It keeps
// the loop's retry budgets, logs each decision and writes the console lines;
// waiting and sending are the caller's.
class HttpResultClassifier {
public:
    static constexpr std::array<int, 2> networkRetryDelays{15, 30};
    static constexpr std::array<int, 3> serverRetryDelays{5, 15, 30};
    static constexpr int maxRateLimitRetries = 5;
    static constexpr std::array<int, 4> retryableServerStatusCodes{502, 503, 504, 529};

    explicit HttpResultClassifier(ProviderRequestContext context);

    // Whether the caller can get fresh credentials after a 401.
    void setCanRefreshCredentials(bool canRefresh) { m_canRefreshCredentials = canRefresh; }
    // The clock for the reset time of a usage limit.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    HttpResultDecision classify(const ProviderTransferResult& result, qint64 round, std::chrono::milliseconds duration);

    ProviderRetryState& state() { return m_state; }
    const ProviderRetryState& state() const { return m_state; }
    const ProviderRequestContext& context() const { return m_context; }

    // A "Retry-After" value of whole seconds (an optional sign and digits);
    // anything else, such as an HTTP date, counts as absent.
    static std::optional<qint64> retryAfterSeconds(const std::optional<QByteArray>& header);
    // The wait before rate-limit retry n (from 1): the header's seconds when
    // present and not 0, else 2^(n-1) up to 60; never less than 15.
    static qint64 rateLimitDelaySeconds(int retryNumber, const std::optional<QByteArray>& retryAfterHeader);

private:
    HttpResultDecision classifyFailure(const ProviderTransferResult::Failure& failure, const ProviderTransferResult& result,
                                       qint64 round, std::chrono::milliseconds duration);
    HttpResultDecision retryAfterNetworkError(const ProviderNetworkError& error, bool deliveredBytes, qint64 round);
    HttpResultDecision classifyHttpResponse(const ProviderTransferResult& result, qint64 round,
                                            std::chrono::milliseconds duration);
    HttpResultDecision retryAfterRateLimit(const ProviderHttpResponse& response, qint64 round);
    HttpResultDecision retryAfterServerError(int statusCode, qint64 round);
    HttpResultDecision succeed(const ProviderTransferResult& result, qint64 round, std::chrono::milliseconds duration);
    HttpResultDecision failWithErrorStatus(const ProviderTransferResult& result, qint64 round,
                                           std::chrono::milliseconds duration);

    // "trace_id", "provider" and, unless left out, "model"; then "round".
    LogFields requestFields(qint64 round, bool withModel = true) const;
    QString requestIDForLog() const;
    QString providerName() const;

    ProviderRequestContext m_context;
    ProviderRetryState m_state;
    bool m_canRefreshCredentials = false;
    std::function<QDateTime()> m_now;
};

} // namespace duzudevi
