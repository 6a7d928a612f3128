/*
 * Runs a model round as a coroutine loop: send, classify the result, then finish or prepare the
 * next attempt. sendRound() checks the token and the address, awaits transfer() and acts on the
 * classifier's decision. transfer() makes a single exchange, joined to the network side by a
 * shared pending outcome that the response handler, the cancellation token or the destructor may
 * settle. The sender can be destroyed during a co_await, so code that resumes tests a QPointer
 * first or keeps to locals. Callbacks have to be set before a round that needs rebuilding,
 * credential refresh or live updates.
 */
#include "ProviderTransport/ProviderRequestSender.h"

#include "Configuration/Vidiv.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/HttpAddress.h"
#include "Logging/ConsoleLine.h"
#include "ProviderTransport/ProviderDataTask.h"
#include "ProviderTransport/ProviderURLSession.h"

#include <QCoroFuture>

namespace duzudevi {

namespace {

using Action = HttpResultDecision::Action;

// A Retry-After may name any number of seconds; a wait this long ends only
// with a pause anyway, and the cap keeps the arithmetic far from overflow.
constexpr std::chrono::seconds longestRetryWait = std::chrono::hours(24 * 24);

// The default for m_retryWait: the nominal delay unchanged, merely converted to milliseconds.
std::chrono::milliseconds nominalWait(std::chrono::seconds delay)
{
    return delay;
}

} // namespace

ProviderRequestSender::ProviderRequestSender(ProviderRequestContext context, ProviderSessionConfiguration configuration,
                                             CancellationToken cancellation, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_cancellation(std::move(cancellation))
    , m_classifier(context)
    , m_session(new ProviderURLSession(configuration,
                                       AIProviderSessionMetricsDelegate(context.traceID, context.provider, context.model),
                                       this))
    , m_retryWait(nominalWait)
{
}

// The member is set only while transfer() has an exchange open. The coroutine holds its own shared
// pointer to the outcome, so what it awaits survives this object.
ProviderRequestSender::~ProviderRequestSender()
{
    // A round still waiting for its exchange wakes up, finds the sender gone and ends.
    if (m_pendingTransfer)
        m_pendingTransfer->settle(std::nullopt);
}

// sendRound() calls refreshCredentials without testing it, so the classifier's flag must follow
// the callback each time the callbacks are replaced.
void ProviderRequestSender::setCallbacks(Callbacks callbacks)
{
    m_callbacks = std::move(callbacks);
    m_classifier.setCanRefreshCredentials(static_cast<bool>(m_callbacks.refreshCredentials));
}

// The request is taken by value because the coroutine outlives the call; a reference could dangle
// after the first suspension.
QCoro::Task<std::optional<ProviderReply>> ProviderRequestSender::sendRound(ProviderRequest request, qint64 round)
{
    QPointer<ProviderRequestSender> self(this);
    for (;;) {
        if (isCancelled())
            co_return std::nullopt;
        // Checked on each pass, not just the first, because a rebuilt request may carry a
        // different address.
        if (!mayCarryCredentials(request))
            co_return ProviderReply(VidivError::configurationError());
        // Taken anew for each attempt, so the duration given to the classifier covers one exchange
        // and no retry waits.
        const auto started = std::chrono::steady_clock::now();
        std::optional<ProviderTransferResult> result = co_await transfer(request, round);
        // The order matters: isCancelled() reads a member, so self has to be tested first. A
        // result that arrives after cancellation is dropped unclassified.
        if (!self || !result || isCancelled())
            co_return std::nullopt;

        const auto duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                                     - started);
        HttpResultDecision decision = m_classifier.classify(*result, round, duration);
        if (decision.telemetry && m_callbacks.onNetworkRetryTelemetry)
            m_callbacks.onNetworkRetryTelemetry(*decision.telemetry);

        try {
            switch (decision.action) {
            case Action::parse:
                co_return ProviderReply(std::move(decision.body));
            // Relies on the classifier filling in the error whenever it chooses to fail, since the
            // optional is dereferenced unchecked.
            case Action::fail:
                co_return ProviderReply(std::move(*decision.error));
            case Action::retryAfterNetworkError: {
                if (decision.thinkingText && m_callbacks.onThinkingUpdate)
                    m_callbacks.onThinkingUpdate(round, *decision.thinkingText);
                const bool waited = co_await waitBeforeRetry(decision.delay);
                // A wait that runs its full length gives true even if the sender was destroyed
                // meanwhile, so self is tested as well.
                if (!waited || !self)
                    co_return std::nullopt;
                if (m_callbacks.onThinkingUpdate)
                    m_callbacks.onThinkingUpdate(round, QStringLiteral("Retrying connection..."));
                writeConsoleLine(QStringLiteral("Retrying request after network error delay..."));
                break;
            }
            // Like the network error case, this leaves the request untouched, so the next pass
            // sends the same bytes; here the thinking line is not updated.
            case Action::retryAfterRateLimit: {
                const bool waited = co_await waitBeforeRetry(decision.delay);
                if (!waited || !self)
                    co_return std::nullopt;
                writeConsoleLine(QStringLiteral("Retrying request after rate limit delay..."));
                break;
            }
            case Action::retryAfterServerError: {
                const bool waited = co_await waitBeforeRetry(decision.delay);
                if (!waited || !self)
                    co_return std::nullopt;
                request = rebuilt(request);
                break;
            }
            // Goes round again at once, without a delay.
            case Action::retryWithoutReasoningSummary:
                request = rebuilt(request);
                break;
            case Action::refreshCredentials:
                try {
                    co_await m_callbacks.refreshCredentials();
                } catch (const std::exception& error) {
                    // A refresh that fails after cancellation counts as a pause, not as an error
                    // to show.
                    if (!self || isCancelled())
                        co_return std::nullopt;
                    co_return ProviderReply(VidivError::serviceError(UserFacingError::descriptionOf(error)));
                }
                if (!self || isCancelled())
                    co_return std::nullopt;
                request = rebuilt(request);
                break;
            }
        } catch (const VidivError& error) {
            // A request that can no longer be built ends the round.
            co_return ProviderReply(error);
        }
    }
}

// The order of setup matters: the handler is registered and the pending outcome stored before
// resume() starts the task, so an early answer or a cancellation finds everything in place.
QCoro::Task<std::optional<ProviderTransferResult>> ProviderRequestSender::transfer(ProviderRequest request,
                                                                                  qint64 round)
{
    QPointer<ProviderRequestSender> self(this);
    // The token outlives this object, which may be gone when the exchange ends.
    const CancellationToken cancellation = m_cancellation;
    announceRequest(request, round);

    auto pending = std::make_shared<PendingTransfer>();
    // The handler captures the shared outcome rather than this, so it can finish even after the
    // sender is gone.
    auto handler = std::make_shared<ProviderStreamingRequestHandler>(
        m_context.requestFormat, [pending](ProviderTransferResult result) { pending->settle(std::move(result)); });
    // Late content is dropped once the sender is gone or the round is cancelled.
    handler->onStreamUpdate = [self](AgentStreamUpdateKind kind, const QString& text,
                                     const std::optional<AgentToolStreamProgress>& tool) {
        if (self && !self->isCancelled() && self->m_callbacks.onStreamUpdate)
            self->m_callbacks.onStreamUpdate(kind, text, tool);
    };

    ProviderDataTask* task = m_session->dataTask(request);
    m_session->delegate().registerHandler(task->taskIdentifier(), handler);
    task->setTaskDescription(QStringLiteral("trace=%1 round=%2").arg(m_context.traceID).arg(round));
    // There is one slot for the task and one for its outcome, so rounds on the same sender must
    // not overlap.
    m_currentDataTask = task;
    m_pendingTransfer = pending;
    // Runs on the cancelling thread: it only wakes this coroutine, which
    // aborts the request on its own thread.
    const auto cancelCallback = cancellation.onCancel([pending] { pending->settle(std::nullopt); });
    task->resume();

    std::optional<ProviderTransferResult> result = co_await pending->future();
    // Done through the local token copy and before the test of self, so the callback is removed on
    // either path.
    cancellation.removeCallback(cancelCallback);
    if (!self)
        co_return std::nullopt;
    // The sender is alive here, so a missing result came from the token, not the destructor. The
    // task may still be running and has to be stopped; the QPointer is null if it was already
    // deleted.
    if (!result && m_currentDataTask)
        m_currentDataTask->cancel();
    m_currentDataTask = nullptr;
    m_pendingTransfer.reset();
    co_return result;
}

// ProviderRequest::url is a public field that can be set without endpointURL(), so the rule is
// applied again just before sending.
bool ProviderRequestSender::mayCarryCredentials(const ProviderRequest& request) const
{
    if (HttpAddress::mayCarryCredentials(request.url))
        return true;
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Provider request refused: the address is not secure"),
                         {{QStringLiteral("action"), QStringLiteral("send_provider_request")},
                          {QStringLiteral("trace_id"), m_context.traceID},
                          {QStringLiteral("scheme"), request.url.scheme()},
                          {QStringLiteral("host"), request.url.host()}});
    return false;
}

void ProviderRequestSender::announceRequest(const ProviderRequest& request, qint64 round) const
{
    writeConsoleLine(QStringLiteral("Sending HTTP request to %1...").arg(displayName(m_context.provider)));
    Vidiv::logger()->breadcrumb(QStringLiteral("AI provider HTTP request"), QStringLiteral("ai_provider"),
                                VidivLogLevel::info,
                                LogFields{{QStringLiteral("round"), round},
                                          {QStringLiteral("trace_id"), m_context.traceID},
                                          {QStringLiteral("provider"), enumToString(m_context.provider)},
                                          {QStringLiteral("model"), m_context.model},
                                          {QStringLiteral("url"), HttpAddress::forLog(request.url)}});
}

// The cap is applied twice, to the delay before the hook sees it and to what the hook returns. A
// Retry-After of 30 days becomes 24 days, or 2,073,600,000 ms, which still fits a signed 32-bit
// integer (at most 2,147,483,647).
QCoro::Task<bool> ProviderRequestSender::waitBeforeRetry(std::chrono::seconds delay)
{
    // A deadline on the boot clock: minutes of Retry-After still end on time
    // when the machine slept or a timer fired late.
    const auto wait = std::min<std::chrono::milliseconds>(m_retryWait(std::min(delay, longestRetryWait)),
                                                          longestRetryWait);
    try {
        // Nothing after this touches a member, since the sender may be gone when the sleep ends.
        co_await sleepFor(wait, m_cancellation);
    } catch (const CancelledError&) {
        co_return false;
    }
    co_return true;
}

// The callback may throw VidivError, for instance from endpointURL(), so calls belong inside the
// try block of sendRound(), which turns that into the round's error.
ProviderRequest ProviderRequestSender::rebuilt(const ProviderRequest& previous) const
{
    return m_callbacks.rebuildRequest ? m_callbacks.rebuildRequest() : previous;
}

} // namespace duzudevi
