// The life of a run: its start, the one place its outcome is settled, its
// end from outside and its one completion.
#include "AgentLoop/AgentRun.h"

#include "AgentLoop/ContextCompaction.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "Configuration/Vidiv.h"
#include "Foundation/EnumStrings.h"
#include "ProviderTransport/ProviderRequestSender.h"

#include <QCoroFuture>

namespace duzudevi {

namespace {

// The outcome of a run that reached none: the destructor and completeOnce() both fall back on it,
// so the caller gets a pause and not a service error.
VidivError diedUnfinished()
{
    return VidivError::requestPaused(ResumableChatPauseReason::requestCancelled,
                                     QStringLiteral("The request ended before it finished."));
}

// The pause a compaction run gets when the request it serves ends.
VidivError pauseFor(const VidivError& error)
{
    // A pause that has a reason passes through unchanged; any other error becomes a pause with the
    // reason failed and its description as the detail. end() depends on this when it dereferences
    // the reason.
    if (error.kind() == VidivError::Kind::requestPaused && error.pauseReason())
        return error;
    return VidivError::requestPaused(ResumableChatPauseReason::failed, error.errorDescription());
}

} // namespace

AgentRun::AgentRun(AgentLoop& loop, AgentRequest request)
    : AgentRun(loop, std::move(request), std::nullopt)
{
    const qint64 limit = m_settings.profile ? m_settings.profile->maxRounds() : m_settings.maxToolRoundsLimit;
    // At least one round is allowed: a limit of 0 or -3 becomes 1, while 25 stays 25. A profile's
    // limit takes precedence over the one in the settings.
    m_state.maxRounds = std::max<qint64>(limit, 1);
    m_state.attachments = std::move(m_request.attachments);
    m_state.conversationHistory = std::move(m_request.conversationHistory);
    m_state.conversationID = m_request.conversationID;
    m_state.initialContextTokens = m_request.initialContextTokens;
    m_state.contextWindow = ContextCompaction::contextWindow(m_settings.provider, m_settings.model,
                                                            m_settings.baseURL == ChatGPTAuth::codexBaseURL());
}

// The body reads m_compaction and not the parameter, which the delegated constructor has already
// moved from. The completion stays in m_compaction for completeOnce().
AgentRun::AgentRun(AgentLoop& loop, CompactionInputs compaction)
    : AgentRun(loop, AgentRequest{}, std::move(compaction))
{
    m_state.maxRounds = 3;
    m_state.messages = std::move(m_compaction->messages);
    m_state.conversationID = std::move(m_compaction->conversationID);
}

// Members are initialised in the order the class declares them, so m_request has to come before
// m_completion and m_checkpoints, which read from it. The completion is taken out of the request
// here, so that releaseRequest() can clear the request without losing it.
AgentRun::AgentRun(AgentLoop& loop, AgentRequest request, std::optional<CompactionInputs> compaction)
    : m_loop(&loop)
    , m_self(this)
    , m_settings(loop.m_settings)
    , m_contextScope(loop.m_contextScope)
    , m_requestFormat(loop.m_requestFormat)
    , m_toolLoading(loop.m_toolLoading)
    , m_projectContextManager(loop.m_projectContextManager)
    , m_request(std::move(request))
    , m_completion(std::exchange(m_request.completion, nullptr))
    , m_compaction(std::move(compaction))
    , m_checkpoints(m_request.onCheckpoint,
                    [run = m_self](std::exception_ptr error) {
                        // A receiver that throws ends the run with its error. The lambda goes
                        // through a copy of the handle and not through this, because a delivery
                        // can fail after the run is gone.
                        run.invoke([error](AgentRun& target) { target.end(failureOf(error)); });
                    })
{
    ProviderRequestContext context{m_settings.traceID, m_settings.provider, m_settings.model, m_requestFormat,
                                   m_settings.baseURL};
    m_sender = new ProviderRequestSender(context, m_settings.session, m_cancellation, this);
    m_sender->retryState().serverRetryCount = loop.m_serverRetryCount;
    if (m_settings.retryWait)
        m_sender->setRetryWait(m_settings.retryWait);
}

AgentRun::~AgentRun()
{
    // The handle is released first, so that calls through it no longer target an object being torn
    // down. If an outcome was settled but not yet delivered, abandon() keeps that one and delivers
    // it.
    m_self.release();
    if (!m_completed)
        abandon(diedUnfinished());
}

int AgentRun::serverRetryCount() const
{
    return m_sender->retryState().serverRetryCount;
}

// The run must already be owned by a shared_ptr, or shared_from_this() throws; it cannot be called
// from a constructor.
void AgentRun::start()
{
    drive(shared_from_this());
}

QCoro::Task<> AgentRun::drive(std::shared_ptr<AgentRun> run)
{
    try {
        Outcome outcome = co_await run->play();
        // If end() settled the run while play() was finishing, this result is dropped and the
        // earlier outcome stands.
        run->settle(std::move(outcome));
    } catch (...) {
        // Work stopped by end() unwinds to here as an exception. The outcome is then known
        // already, so failWith() neither replaces it nor logs a second time.
        run->failWith(failureOf(std::current_exception()));
    }
    // Read only after play() is over, when the coroutine can post no further checkpoint. Waiting
    // for this one before completing keeps the completion behind the checkpoints.
    const QFuture<void> delivered = run->m_checkpoints.lastDelivery();
    try {
        co_await delivered;
    } catch (...) {
        // A receiver that threw ended the run when it did.
    }
    run->releaseRequest();
    run->completeOnce();
}

// Not a coroutine itself; it returns the task of the one it picks. The prompt and checkpoint are
// passed by value, so the task does not depend on m_request staying filled.
QCoro::Task<AgentRun::Outcome> AgentRun::play()
{
    if (m_compaction)
        return playSummary();
    return playRequest(m_request.prompt, m_request.checkpoint);
}

bool AgentRun::settle(Outcome outcome)
{
    if (m_outcome)
        return false;
    m_outcome = std::move(outcome);
    return true;
}

void AgentRun::failWith(const VidivError& error)
{
    if (settle(error))
        logFailure(error);
}

// The outcome is settled before anything is cancelled. Cancelling can wake waits whose exceptions
// travel to drive(), and they must find the run already ended with this error.
void AgentRun::end(const VidivError& error)
{
    if (!settle(error))
        return;
    if (error.kind() == VidivError::Kind::requestPaused)
        logPause(error);
    else
        logFailure(error);
    // The summary the request waits for is stopped with the same pause.
    if (m_compactor) {
        const VidivError pause = pauseFor(error);
        m_compactor->cancel(*pause.pauseReason(), pause.detail());
    }
    m_cancellation.cancel();
}

void AgentRun::abandon(const VidivError& pause)
{
    // This has no effect on an outcome settled earlier. The coroutine may still unwind later, but
    // its own completeOnce() then returns at once.
    end(pause);
    m_checkpoints.dropPending();
    completeOnce();
}

void AgentRun::releaseRequest()
{
    m_state = RequestState{};
    m_request = AgentRequest{};
    m_checkpoints = CheckpointDelivery(nullptr, nullptr);
    m_sender->setCallbacks({});
}

void AgentRun::completeOnce()
{
    if (m_completed)
        return;
    // Set before the callbacks run, so a completion that leads back here, or to the destructor,
    // cannot cause a second call.
    m_completed = true;
    const Outcome outcome = m_outcome.value_or(Outcome(diedUnfinished()));
    const auto completion = std::exchange(m_completion, nullptr);
    const auto compactionCompletion = m_compaction ? std::exchange(m_compaction->completion, nullptr) : nullptr;
    try {
        // An error goes to whichever completion the run has, an answer only to the request's. With
        // those two ruled out, the variant can only hold a CompactionResult, so std::get cannot
        // throw.
        if (const auto* error = std::get_if<VidivError>(&outcome)) {
            if (completion)
                completion(*error);
            if (compactionCompletion)
                compactionCompletion(*error);
        } else if (const auto* answer = std::get_if<AgentFinalResponse>(&outcome)) {
            if (completion)
                completion(*answer);
        } else if (compactionCompletion) {
            compactionCompletion(std::get<CompactionResult>(outcome));
        }
    } catch (...) {
        // Called once whatever it does; nothing is left to end.
        Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Request completion failed"),
                             {{QStringLiteral("action"), QStringLiteral("complete_request")},
                              {QStringLiteral("trace_id"), m_settings.traceID},
                              {QStringLiteral("error"), failureOf(std::current_exception()).errorDescription()}});
    }
}

void AgentRun::throwIfEnded() const
{
    if (isEnded())
        throw CancelledError();
}

// Fetch the loop through this method each time and do not keep the reference across a co_await:
// the run may end during the wait, and only a new call notices.
AgentLoop& AgentRun::loop() const
{
    throwIfEnded();
    return *m_loop;
}

void AgentRun::guarded(const std::function<void()>& step)
{
    if (isEnded())
        return;
    try {
        step();
    } catch (...) {
        // The exception stops here and is not passed on, so the calling code continues and has to
        // check isEnded() if its next step depends on it.
        end(failureOf(std::current_exception()));
    }
}

// A VidivError keeps its kind, so a thrown pause stays a pause; anything else becomes a service
// error. The pointer must not be null, since rethrowing a null one is undefined.
VidivError AgentRun::failureOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const VidivError& failure) {
        return failure;
    } catch (const std::exception& failure) {
        return VidivError::serviceError(UserFacingError::descriptionOf(failure));
    } catch (...) {
        return VidivError::serviceError(QStringLiteral("Unknown error"));
    }
}

LogFields AgentRun::requestLogFields() const
{
    return {{QStringLiteral("trace_id"), m_settings.traceID},
            {QStringLiteral("provider"), enumToString(m_settings.provider)},
            {QStringLiteral("model"), m_settings.model},
            {QStringLiteral("round"), m_state.round}};
}

void AgentRun::logFailure(const VidivError& error) const
{
    LogFields fields = requestLogFields();
    fields.insert(QStringLiteral("error_code"), error.telemetryCode());
    fields.insert(QStringLiteral("error_message"), error.errorDescription());
    if (m_compaction) {
        Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("Conversation summary failed"), fields);
        return;
    }
    fields.insert(QStringLiteral("provider_request_id"), latestProviderRequestIDForLog());
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("AI provider request failed"), fields);
}

// The error passed in must carry a pause reason, which is dereferenced without a test.
void AgentRun::logPause(const VidivError& pause) const
{
    Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Request loop cancelled"),
                         {{QStringLiteral("action"), QStringLiteral("cancel_request_loop")},
                          {QStringLiteral("trace_id"), m_settings.traceID},
                          {QStringLiteral("reason"), enumToString(*pause.pauseReason())},
                          {QStringLiteral("round"), m_state.round}});
}

// A QSet has no fixed order, so sorting makes equal sets give equal lists. Order is by character
// code: "Write" comes before "read".
QStringList AgentRun::sortedNames(const QSet<QString>& names)
{
    QStringList list(names.begin(), names.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace duzudevi
