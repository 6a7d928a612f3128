/*
 * Turns one finished transfer into one decision for the request loop. classify() sends a transport
 * or stream failure down one path and an HTTP answer down the other, where the status checks run
 * in a fixed order and the first match wins. The counters in m_state outlive a call, so the same
 * 503 can mean a retry now and a failure later, until a 200 clears them. Call classify() once per
 * finished transfer, because a retry decision has already spent its share of the budget when it is
 * returned.
 */
#include "ProviderTransport/HttpResultClassifier.h"

#include "ChatGPTAuth/ChatGPTAuth.h"
#include "Configuration/Vidiv.h"
#include "Logging/ConsoleLine.h"
#include "ProviderTransport/ProviderErrorMapping.h"
#include "ProviderTransport/ReasoningSummaries.h"

#include <algorithm>

namespace duzudevi {

namespace {

using Action = HttpResultDecision::Action;

// Shared by the cancelled and the network pauses, so the text is the same and just the pause
// reason tells them apart.
const QString pausedMessage = QStringLiteral("Paused. Reopen the app to resume.");

// Three paths end here: output was already delivered, the connection timed out or was lost, or the
// retries ran out. They share one pause reason, even when no retry was made.
HttpResultDecision pauseAfterNetworkFailure()
{
    return HttpResultDecision::failWith(
        VidivError::requestPaused(ResumableChatPauseReason::networkRetriesExceeded, pausedMessage));
}


// The integer type behind milliseconds is left to the standard library; returning qint64 gives the
// log fields one fixed type.
qint64 wholeMilliseconds(std::chrono::milliseconds duration)
{
    return duration.count();
}

// The list decides which statuses may use the server retry budget: 503 may, while 500 is not in it
// and goes straight to the error path.
bool isRetryableServerStatus(int statusCode)
{
    const auto& codes = HttpResultClassifier::retryableServerStatusCodes;
    return std::find(codes.begin(), codes.end(), statusCode) != codes.end();
}

} // namespace

// The clock defaults to the system's local time and is read just for the reset text of a usage
// limit; setClock() can replace it, for instance with a fixed time.
HttpResultClassifier::HttpResultClassifier(ProviderRequestContext context)
    : m_context(std::move(context))
    , m_now([] { return QDateTime::currentDateTime(); })
{
}

HttpResultDecision HttpResultClassifier::classify(const ProviderTransferResult& result, qint64 round,
                                                  std::chrono::milliseconds duration)
{
    // The failure is checked before the response because a result can hold both: a transfer that
    // broke midway may already have its status and headers, and must not be taken for a complete
    // answer.
    if (result.failure)
        return classifyFailure(*result.failure, result, round, duration);
    // With neither failure nor response there is no status to judge. Stopping here also lets the
    // later methods dereference result.response without a check.
    if (!result.response) {
        Vidiv::log(VidivLogLevel::error, QStringLiteral("Provider API invalid response"), requestFields(round));
        return HttpResultDecision::failWith(VidivError::invalidResponse());
    }
    return classifyHttpResponse(result, round, duration);
}

HttpResultDecision HttpResultClassifier::classifyFailure(const ProviderTransferResult::Failure& failure,
                                                         const ProviderTransferResult& result, qint64 round,
                                                         std::chrono::milliseconds duration)
{
    // A stream error is final: it uses no retry budget and its message goes to the person as an
    // API error.
    if (const auto* streamError = std::get_if<ProviderStreamError>(&failure)) {
        LogFields fields = requestFields(round);
        fields.insert(QStringLiteral("error"), streamError->message());
        Vidiv::log(VidivLogLevel::error, QStringLiteral("AI provider stream failed"), fields);
        // Streams only flow in answers of status 200; a body refused for its
        // size keeps the status it came with.
        const int status = result.response ? result.response->statusCode : 200;
        return HttpResultDecision::failWith(VidivError::apiError(status, streamError->message(), providerName()));
    }

    // The remaining kind of failure. If Failure gained a further alternative, this std::get would
    // throw, so such a kind needs its own branch above.
    const auto& networkError = std::get<ProviderNetworkError>(failure);
    const QString reason = networkError.reason();
    LogFields fields = requestFields(round);
    fields.insert(QStringLiteral("reason"), reason);
    fields.insert(QStringLiteral("duration_ms"), wholeMilliseconds(duration));
    // Adds the numeric URL error code and, where the transport supplied them, the SSL and Qt
    // codes.
    fields.insert(ProviderErrorMapping::streamErrorDetails(networkError));
    Vidiv::log(VidivLogLevel::error, QStringLiteral("Provider API network error"), fields);
    writeConsoleLine(QStringLiteral("[RequestLoop] ") + reason);
    return retryAfterNetworkError(networkError, result.deliveredBytes, round);
}

// The order of the checks matters: cancellation first, then the cases where a repeat might
// duplicate work, then errors that a repeat cannot cure, and the retry budget last. An error that
// leaves early does not spend a retry.
HttpResultDecision HttpResultClassifier::retryAfterNetworkError(const ProviderNetworkError& error, bool deliveredBytes,
                                                                qint64 round)
{
    // Tested before deliveredBytes so that a cancelled request keeps its own pause reason even
    // when output had already arrived.
    if (error.isURLError(URLErrorCode::cancelled))
        return HttpResultDecision::failWith(
            VidivError::requestPaused(ResumableChatPauseReason::requestCancelled, pausedMessage));
    // A repeat could show the person output twice: pause, so a resume starts the round cleanly.
    if (deliveredBytes) {
        writeConsoleLine(QStringLiteral("Stream failed after delivering output; pausing instead of retrying"));
        return pauseAfterNetworkFailure();
    }
    // The provider may already have begun work on the request, so it is not repeated
    // automatically. Neither code is in the retryable list, so without this branch both would end
    // as plain network errors instead of a pause that can be resumed.
    if (error.isURLError(URLErrorCode::timedOut) || error.isURLError(URLErrorCode::networkConnectionLost)) {
        writeConsoleLine(QStringLiteral("Stream failed with %1 after the connection was established; pausing instead "
                                        "of retrying")
                             .arg(error.numericCode()));
        return pauseAfterNetworkFailure();
    }
    if (!ProviderErrorMapping::isRetryableNetworkError(error))
        return HttpResultDecision::failWith(VidivError::networkError(error.description));

    // The number of delays is also the number of retries, so adding an entry to networkRetryDelays
    // extends the budget as well.
    const int maxAttempts = int(networkRetryDelays.size());
    if (m_state.networkRetryCount >= maxAttempts) {
        writeConsoleLine(QStringLiteral("Max network retries (%1) exceeded").arg(maxAttempts));
        Vidiv::log(VidivLogLevel::error, QStringLiteral("Provider API max network retries exceeded"),
            {{QStringLiteral("max_retries"), maxAttempts}, {QStringLiteral("round"), round}});
        return pauseAfterNetworkFailure();
    }

    // The count before the increment is the index, and the count after it is the attempt number.
    // The first error gives index 0, 15 seconds and attempt 1; the second gives index 1, 30
    // seconds and attempt 2; a third finds the count at 2 and pauses. Incrementing first would
    // skip the 15 and read past the end.
    const int delaySeconds = networkRetryDelays[size_t(m_state.networkRetryCount)];
    const int attempt = ++m_state.networkRetryCount;
    writeConsoleLine(QStringLiteral("Network error (%1). Retry attempt %2/%3 after %4 seconds")
                         .arg(error.numericCode())
                         .arg(attempt)
                         .arg(maxAttempts)
                         .arg(delaySeconds));
    HttpResultDecision decision = HttpResultDecision::retry(Action::retryAfterNetworkError, std::chrono::seconds(delaySeconds));
    decision.telemetry = NetworkRetryTelemetryEvent{NetworkRetryTelemetryEvent::Kind::started, attempt, maxAttempts,
                                                    round, delaySeconds, error.reason()};
    decision.thinkingText = QStringLiteral("%1. Retrying in %2 seconds...").arg(error.reason()).arg(delaySeconds);
    return decision;
}

// The branches run from special cases to general ones. A case whose retry is used up falls through
// to a later branch, and in the end to failWithErrorStatus().
HttpResultDecision HttpResultClassifier::classifyHttpResponse(const ProviderTransferResult& result, qint64 round,
                                                              std::chrono::milliseconds duration)
{
    const ProviderHttpResponse& response = *result.response;
    // An answer without an ID leaves the previous one in place, so the logs can still name the
    // last ID the provider gave.
    if (auto requestID = ProviderErrorMapping::providerRequestID(response))
        m_state.latestProviderRequestID = std::move(requestID);

    const int status = response.statusCode;
    LogFields fields = requestFields(round);
    fields.insert(QStringLiteral("status_code"), status);
    fields.insert(QStringLiteral("duration_ms"), wholeMilliseconds(duration));
    fields.insert(QStringLiteral("response_bytes"), result.body ? result.body->size() : 0);
    fields.insert(QStringLiteral("provider_request_id"), requestIDForLog());
    Vidiv::log(VidivLogLevel::info, QStringLiteral("AI provider HTTP response"), fields);

    if (status == 429) {
        LogFields rateLimitFields = requestFields(round, false);
        rateLimitFields.insert(QStringLiteral("retry_count"), m_state.rateLimitRetryCount);
        Vidiv::log(VidivLogLevel::warning, QStringLiteral("Provider API rate limit hit"), rateLimitFields);
        // In this format a used-up plan or quota can also arrive as a 429. Short waits would not
        // lift it, so it fails at once with its own text and leaves the rate-limit count alone. A
        // body that usageLimitMessage() does not recognise goes on to the ordinary retry.
        if (m_context.requestFormat == AIProviderRequestFormat::openAIResponses) {
            if (auto text = ProviderErrorMapping::usageLimitMessage(result.body, m_now()))
                return HttpResultDecision::failWith(VidivError::serviceError(*text));
        }
        return retryAfterRateLimit(response, round);
    }
    // The flag is set before the retry is returned, so a second 401 while it is still set falls
    // through to the error path. Without it, a credential that stays rejected would be refreshed
    // without end.
    if (status == 401 && m_canRefreshCredentials && !m_state.didRefreshCredentialsThisRound) {
        m_state.didRefreshCredentialsThisRound = true;
        Vidiv::log(VidivLogLevel::info, QStringLiteral("AI provider rejected the credential; refreshing and retrying"),
            requestFields(round, false));
        return HttpResultDecision::retry(Action::refreshCredentials);
    }
    // The check of disabled() comes before the body is parsed and limits this retry to the time
    // when summaries are still on. The switch belongs to ReasoningSummaries, not to this object's
    // retry state.
    if (status == 400 && m_context.requestFormat == AIProviderRequestFormat::openAIResponses
        && !ReasoningSummaries::disabled() && ProviderErrorMapping::isReasoningSummaryRefusal(result.body)) {
        ReasoningSummaries::disable();
        Vidiv::log(VidivLogLevel::warning, QStringLiteral("OpenAI refused reasoning summaries; retrying without them"),
            {{QStringLiteral("trace_id"), m_context.traceID}, {QStringLiteral("round"), round}});
        return HttpResultDecision::retry(Action::retryWithoutReasoningSummary);
    }
    // The count must be below the size here, since retryAfterServerError() uses it as an index
    // unchecked. This line also has to precede the 529 branch: 529 is in the retryable list, so it
    // gets its three retries first and is reported as overloaded on the fourth answer. A fourth
    // 503 ends in the general error path.
    if (isRetryableServerStatus(status) && m_state.serverRetryCount < int(serverRetryDelays.size()))
        return retryAfterServerError(status, round);
    if (status == 529) {
        Vidiv::log(VidivLogLevel::warning, QStringLiteral("Provider API server overloaded (529)"),
            {{QStringLiteral("round"), round}, {QStringLiteral("duration_ms"), wholeMilliseconds(duration)}});
        return HttpResultDecision::failWith(VidivError::serverOverloaded());
    }
    // Just 200 counts as success; any other status that gets this far, even another 2xx, is
    // handled as an error.
    if (status == 200)
        return succeed(result, round, duration);
    return failWithErrorStatus(result, round, duration);
}

// Spends one of the five rate-limit retries, or fails when they are gone: the sixth 429 without a
// success between them is the one that is reported.
HttpResultDecision HttpResultClassifier::retryAfterRateLimit(const ProviderHttpResponse& response, qint64 round)
{
    if (m_state.rateLimitRetryCount >= maxRateLimitRetries) {
        writeConsoleLine(QStringLiteral("Max rate limit retries (%1) exceeded").arg(maxRateLimitRetries));
        Vidiv::log(VidivLogLevel::error, QStringLiteral("Provider API max rate limit retries exceeded"),
            {{QStringLiteral("max_retries"), maxRateLimitRetries}, {QStringLiteral("round"), round}});
        return HttpResultDecision::failWith(
            VidivError::apiError(429, QStringLiteral("Rate limit hit. Try again after some time."), providerName()));
    }
    // Raised before the delay is worked out, because rateLimitDelaySeconds() counts retries from
    // 1.
    const int retryNumber = ++m_state.rateLimitRetryCount;
    const std::optional<QByteArray> retryAfter = response.header("Retry-After");
    const qint64 delaySeconds = rateLimitDelaySeconds(retryNumber, retryAfter);

    writeConsoleLine(QStringLiteral("Rate limited (429). Retry attempt %1/%2 after %3 seconds")
                         .arg(retryNumber)
                         .arg(maxRateLimitRetries)
                         .arg(delaySeconds));
    // Prints the header as received, which need not match the wait in use: a value of "0" is shown
    // here while the delay is at least 15 seconds.
    if (retryAfter)
        writeConsoleLine(QStringLiteral("Retry-After header: %1 seconds").arg(QString::fromUtf8(*retryAfter)));
    // Built once and kept for later calls. Headers the answer lacks are skipped, so other
    // providers simply print no such lines.
    static const std::array<std::pair<QByteArray, QString>, 4> remainingHeaders{{
        {"anthropic-ratelimit-requests-remaining", QStringLiteral("Requests remaining: ")},
        {"anthropic-ratelimit-input-tokens-remaining", QStringLiteral("Input tokens remaining: ")},
        {"anthropic-ratelimit-output-tokens-remaining", QStringLiteral("Output tokens remaining: ")},
        {"anthropic-ratelimit-tokens-remaining", QStringLiteral("Tokens remaining: ")},
    }};
    for (const auto& [header, label] : remainingHeaders) {
        if (const auto value = response.header(header))
            writeConsoleLine(label + QString::fromUtf8(*value));
    }
    return HttpResultDecision::retry(Action::retryAfterRateLimit, std::chrono::seconds(delaySeconds));
}

// The caller must have checked that the budget is not used up. The waits are 5, 15 and 30 seconds,
// and the logged retry_count is the new count, so the first retry logs 1 with a delay of 5.
HttpResultDecision HttpResultClassifier::retryAfterServerError(int statusCode, qint64 round)
{
    const int delaySeconds = serverRetryDelays[size_t(m_state.serverRetryCount)];
    ++m_state.serverRetryCount;
    LogFields fields = requestFields(round, false);
    fields.insert(QStringLiteral("status_code"), statusCode);
    fields.insert(QStringLiteral("retry_count"), m_state.serverRetryCount);
    fields.insert(QStringLiteral("delay_seconds"), delaySeconds);
    Vidiv::log(VidivLogLevel::warning, QStringLiteral("Provider API unavailable; retrying the round"), fields);
    return HttpResultDecision::retry(Action::retryAfterServerError, std::chrono::seconds(delaySeconds));
}

// Closes a run of failures: it reports any network retries, restores the budgets, and passes the
// body on.
HttpResultDecision HttpResultClassifier::succeed(const ProviderTransferResult& result, qint64 round,
                                                 std::chrono::milliseconds duration)
{
    // Must be built before the counters are cleared below, since it reports how many retries were
    // used. After one retry it carries attempt 1 of 2; without retries it stays empty.
    std::optional<NetworkRetryTelemetryEvent> telemetry;
    if (m_state.networkRetryCount >= 1) {
        telemetry = NetworkRetryTelemetryEvent{NetworkRetryTelemetryEvent::Kind::succeeded, m_state.networkRetryCount,
                                               int(networkRetryDelays.size()), round, std::nullopt, std::nullopt};
    }
    // The budgets cover consecutive failures, not the whole loop: after this, a new 429 starts
    // again at retry 1 and a new 401 may refresh credentials again.
    m_state.rateLimitRetryCount = 0;
    m_state.serverRetryCount = 0;
    m_state.networkRetryCount = 0;
    m_state.didRefreshCredentialsThisRound = false;

    // The first non-empty value is kept, and later answers do not replace it while it is set. The
    // URL check keeps other endpoints from setting it.
    if (m_context.baseURL == ChatGPTAuth::codexBaseURL() && !m_state.codexTurnState) {
        const auto turnState = result.response->header("x-codex-turn-state");
        if (turnState && !turnState->isEmpty())
            m_state.codexTurnState = QString::fromUtf8(*turnState);
    }

    LogFields fields = requestFields(round);
    fields.insert(QStringLiteral("duration_ms"), wholeMilliseconds(duration));
    fields.insert(QStringLiteral("provider_request_id"), requestIDForLog());
    Vidiv::logger()->breadcrumb(QStringLiteral("Provider API success"), QStringLiteral("provider_api"),
                                VidivLogLevel::info, fields);

    HttpResultDecision decision;
    // A missing body is a failure even with status 200, although the budgets are already restored.
    // A body that is present but empty still goes to the parser.
    if (!result.body) {
        Vidiv::log(VidivLogLevel::error, QStringLiteral("Provider API returned no data"), requestFields(round));
        decision = HttpResultDecision::failWith(VidivError::noData());
    } else {
        decision.action = Action::parse;
        decision.body = *result.body;
    }
    // Assigned after both branches because failWith() returns a new decision; the network recovery
    // is thus reported even when the body was missing.
    decision.telemetry = telemetry;
    return decision;
}

// The last stop for statuses that no earlier branch handled. It logs the details first, then picks
// between a context overflow and a general API error.
HttpResultDecision HttpResultClassifier::failWithErrorStatus(const ProviderTransferResult& result, qint64 round,
                                                             std::chrono::milliseconds duration)
{
    const int status = result.response->statusCode;
    const ProviderErrorPayload payload = ProviderErrorMapping::parseProviderErrorPayload(result.body);
    // The console gets the whole body, while the log entry below is cut to 500 characters.
    if (!payload.rawBody.isEmpty())
        writeConsoleLine(QStringLiteral("API error response: ") + payload.rawBody);

    LogFields fields = requestFields(round);
    fields.insert(QStringLiteral("status_code"), status);
    fields.insert(QStringLiteral("response"), payload.rawBody.left(500));
    fields.insert(QStringLiteral("error_type"), payload.type.value_or(QStringLiteral("unknown")));
    // Read from this answer's headers rather than from m_state, which may still hold the ID of an
    // earlier answer.
    fields.insert(QStringLiteral("request_id_header"),
                  ProviderErrorMapping::providerRequestID(*result.response).value_or(QStringLiteral("missing")));
    fields.insert(QStringLiteral("request_id_body"), payload.requestID.value_or(QStringLiteral("missing")));
    fields.insert(QStringLiteral("duration_ms"), wholeMilliseconds(duration));
    Vidiv::log(VidivLogLevel::error, QStringLiteral("Provider API error"), fields);

    // Gives an overlong chat its own error, so the caller can tell it from other bad requests.
    if (ProviderErrorMapping::isContextOverflow(status, result.body))
        return HttpResultDecision::failWith(VidivError::contextWindowExceeded());
    // A body without a recognised message, such as a plain-text page, is shown itself, cut to 500
    // characters; with no readable body the message is empty.
    const QString message = payload.message.value_or(payload.rawBody.left(500));
    return HttpResultDecision::failWith(VidivError::apiError(status, message, providerName()));
}

// For example, "120" gives 120 and "-5" gives -5, while "+", an empty value and "1.5" give none.
std::optional<qint64> HttpResultClassifier::retryAfterSeconds(const std::optional<QByteArray>& header)
{
    if (!header)
        return std::nullopt;
    const QByteArray& text = *header;
    // Skips one sign at most, so "+-5" fails the digit check below.
    const qsizetype digitsStart = (text.startsWith('+') || text.startsWith('-')) ? 1 : 0;
    // Without this, an empty value or a lone sign would pass the loop, which would have no
    // characters to reject.
    if (text.size() == digitsStart)
        return std::nullopt;
    for (qsizetype index = digitsStart; index < text.size(); ++index) {
        if (text[index] < '0' || text[index] > '9')
            return std::nullopt;
    }
    // Digits alone do not ensure that the number fits: a run of twenty nines overflows qint64 and
    // counts as absent.
    bool fits = false;
    const qint64 seconds = text.toLongLong(&fits);
    return fits ? std::optional<qint64>(seconds) : std::nullopt;
}

// A header of "120" gives 120. Without one, retries 1 to 5 double through 1, 2, 4, 8 and 16, so
// the lower bound makes the waits 15, 15, 15, 15 and 16 seconds.
qint64 HttpResultClassifier::rateLimitDelaySeconds(int retryNumber, const std::optional<QByteArray>& retryAfterHeader)
{
    constexpr qint64 shortestWait = 15;
    const std::optional<qint64> headerSeconds = retryAfterSeconds(retryAfterHeader);
    // The clamp keeps the shift between 0 and 6 for any retry number; a shift of 6 gives 64, which
    // the cap turns into 60.
    const qint64 delay = (headerSeconds && *headerSeconds != 0)
        ? *headerSeconds
        : std::min<qint64>(qint64(1) << std::clamp(retryNumber - 1, 0, 6), 60);
    // Applied to the header's value too, so "3" and "-30" both become 15 and the delay cannot be
    // negative.
    return std::max(delay, shortestWait);
}

// Gives the log entries a common base, so that those of one request can be matched by trace and
// round.
LogFields HttpResultClassifier::requestFields(qint64 round, bool withModel) const
{
    LogFields fields{{QStringLiteral("trace_id"), m_context.traceID},
                     {QStringLiteral("provider"), enumToString(m_context.provider)},
                     {QStringLiteral("round"), round}};
    if (withModel)
        fields.insert(QStringLiteral("model"), m_context.model);
    return fields;
}

// Returns the last ID seen, which may come from an earlier answer than the one being logged.
QString HttpResultClassifier::requestIDForLog() const
{
    return m_state.latestProviderRequestID.value_or(QStringLiteral("missing"));
}

QString HttpResultClassifier::providerName() const
{
    return displayName(m_context.provider);
}

} // namespace duzudevi
