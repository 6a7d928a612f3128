#pragma once

#include "ProviderTransport/NetworkRetryTelemetryEvent.h"
#include "Errors/VidivError.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace duzudevi {

// What to do with a finished model request.
struct HttpResultDecision {
    enum class Action {
        // A successful answer: hand the body to the format's parser.
        parse,
        // The request ends with the error.
        fail,
        // Send the very same request again after the delay.
        retryAfterNetworkError,
        retryAfterRateLimit,
        // Build the round's request anew after the delay.
        retryAfterServerError,
        // Build the round's request anew at once, now without reasoning summaries.
        retryWithoutReasoningSummary,
        // Get fresh credentials, then build the round's request anew.
        refreshCredentials,
    };

    Action action = Action::fail;
    std::chrono::seconds delay{0};
    QByteArray body;
    std::optional<VidivError> error;
    // For the caller's retry telemetry: a network retry started, or a
    // success after network retries.
    std::optional<NetworkRetryTelemetryEvent> telemetry;
    // Shown as the round's thinking text while a network retry waits.
    std::optional<QString> thinkingText;

    static HttpResultDecision failWith(VidivError error)
    {
        HttpResultDecision decision;
        decision.error = std::move(error);
        return decision;
    }

    static HttpResultDecision retry(Action action, std::chrono::seconds delay = {})
    {
        HttpResultDecision decision;
        decision.action = action;
        decision.delay = delay;
        return decision;
    }
};

} // namespace duzudevi
