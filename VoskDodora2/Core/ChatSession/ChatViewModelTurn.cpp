/*
 * Runs one agent turn for a chat, from claiming the chat to wiring up the runner's callbacks.
 * processTurn marks the chat busy under a new run id and asks for background time; startRun takes
 * the answer and either frees the chat or stores the resumable request, resets the turn's state
 * and starts the agent. The runner's events are brought to the GUI thread before they touch the
 * view model. Most are applied only while their run id is still the chat's current one, so a late
 * event cannot change a newer turn.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/Ads/ChatAds.h"
#include "AgentRunner/AgentRunner.h"
#include "Core/ChatSession/GuiThreadWork.h"
#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/ChatSession/BackgroundContinuationRequestRegistry.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Projects/ProjectModel.h"

#include <QCoreApplication>
#include <QPointer>

namespace vosk {

namespace {

const QString workingSubtitle = QStringLiteral("Working...");
const QString resumingSubtitle = QStringLiteral("Resuming...");
const QString startRefusedText =
    QStringLiteral("Could not start this task. Device may be overloaded, please try again in a moment");

// Hands the call to the GUI thread, where it runs only while the chat's view
// model is still there.
void onGuiThread(QPointer<ChatViewModel> model, std::function<void(ChatViewModel&)> call)
{
    // The application is the context object, so posting does not touch the view model; the guarded
    // pointer is tested only when the call runs. A queued connection means the call never runs
    // inline, even when made from the GUI thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [model, call = std::move(call)] {
            if (model)
                call(*model);
        },
        Qt::QueuedConnection);
}

// Texts of the run's own state rather than of the model's reasoning.
bool isStatusText(const QString& text)
{
    // The first two are matched anywhere in the text, as in "Retrying in 3 s", while the
    // compaction texts must match in full.
    return text.contains(QStringLiteral("Retrying")) || text.contains(QStringLiteral("No internet"))
        || text == QStringLiteral("Compacting context...")
        || text == QStringLiteral("Could not compact the context; continuing without");
}

QStringList toolIDs(const std::vector<duzudevi::AgentToolStatusLine>& lines)
{
    QStringList ids;
    for (const auto& line : lines)
        ids.append(line.toolID);
    return ids;
}

QVariantMap retryProperties(const duzudevi::NetworkRetryTelemetryEvent& event, const QString& provider)
{
    QVariantMap properties{{QStringLiteral("attempt"), event.attempt},
                           {QStringLiteral("max_attempts"), event.maxAttempts},
                           {QStringLiteral("round"), event.round},
                           {QStringLiteral("source"), provider}};
    // A value that is not set is left out of the event rather than sent empty.
    if (event.delaySeconds)
        properties.insert(QStringLiteral("delay_seconds"), *event.delaySeconds);
    if (event.reason)
        properties.insert(QStringLiteral("reason"), *event.reason);
    return properties;
}

// The scope is written on the GUI thread into a shared object that the lambda and the coroutine
// both hold, and read only after the wait. The id is taken by value because the coroutine needs
// its own copy across the suspension.
QCoro::Task<duzudevi::AgentScope> chatScope(QString threadID)
{
    auto scope = std::make_shared<duzudevi::AgentScope>();
    std::function<void()> readScope = [scope, threadID] { *scope = ChatLookup::scope(threadID); };
    co_await awaitGuiThreadWork(std::move(readScope));
    co_return *scope;
}

QCoro::Task<QStringList> takeSteersOnGuiThread(QPointer<ChatViewModel> model, QUuid runID)
{
    // Stays an empty list if the view model is gone by the time the work runs.
    auto taken = std::make_shared<QStringList>();
    std::function<void()> take = [model, runID, taken] {
        if (model)
            *taken = model->takeSteersForTurn(runID);
    };
    co_await awaitGuiThreadWork(std::move(take));
    co_return *taken;
}

} // namespace

// Claims the chat at once and returns before the turn has necessarily begun, since the go-ahead
// comes through beginRun's callback. Exactly what the agent will need is gathered in a TurnStart,
// so nothing depends on the caller's arguments staying alive.
void ChatViewModel::processTurn(std::optional<QString> prompt, std::vector<duzudevi::MessageAttachment> attachments,
                                std::vector<duzudevi::ConversationEntry> history,
                                duzudevi::ResumableChatRequest request, bool startsNewTurn, TurnCallback onStart,
                                TurnCallback onFailure)
{
    // The newcomer is told of its failure, while the turn already running keeps its id and state.
    if (m_isProcessing) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("processTurn rejected: a turn is already processing"),
                                       {{QStringLiteral("action"), QStringLiteral("processTurn")}});
        if (onFailure)
            onFailure();
        return;
    }
    // A fresh id for each turn lets later callbacks find out whether the chat has moved on to
    // another run.
    const QUuid runID = QUuid::createUuid();
    m_activeRunID = runID;
    setIsProcessing(true);

    TurnStart start;
    start.runID = runID;
    start.prompt = std::move(prompt);
    start.attachments = std::move(attachments);
    start.history = std::move(history);
    start.request = request.clearingPause();
    start.restoredLines = progressLines(request.progressLog);
    start.subtitle = start.restoredLines.empty() ? workingSubtitle : resumingSubtitle;
    start.startsNewTurn = startsNewTurn;
    start.onStart = std::move(onStart);
    start.onFailure = std::move(onFailure);
    // Only the id is captured, so expiry does not depend on this view model still being there.
    registerBackgroundRun(runID, start.subtitle, [runID] { expireBackgroundRun(runID); });

    QPointer<ChatViewModel> self(this);
    // The lambda is mutable so that the gathered start can be moved out of it rather than copied.
    AgentBackgroundTasks::shared().beginRun([self, start = std::move(start)](bool started) mutable {
        if (self)
            self->startRun(started, std::move(start));
    });
}

void ChatViewModel::registerBackgroundRun(const QUuid& runID, const QString& subtitle, std::function<void()> onExpiration)
{
    const auto projectID = m_chat->projectID();
    const auto found = project();
    AgentBackgroundTasks::Run run;
    run.runID = runID;
    // A chat outside a project uses its own thread id in place of a project id, and its own title
    // when there is no project name to show.
    run.projectID = projectID.value_or(m_threadID);
    run.title = found ? found->name() : m_chat->thread().title;
    run.subtitle = subtitle;
    run.expiredSubtitle = BackgroundContinuationRequestRegistry::expiryMessage;
    run.onExpiration = std::move(onExpiration);
    AgentBackgroundTasks::shared().insert(std::move(run));
}

void ChatViewModel::startRun(bool started, TurnStart start)
{
    // An answer for a turn that has since ended or been replaced is ignored.
    if (!isCurrentRun(start.runID) || !m_isProcessing)
        return;
    if (!started) {
        // Nothing will run for this turn, so its background run goes too.
        AgentBackgroundTasks::shared().end(start.runID);
        // The chat is freed before onFailure runs, so that callback no longer finds a turn in
        // progress.
        m_activeRunID.reset();
        setIsProcessing(false);
        setTurnError(duzudevi::VidivError::serviceError(startRefusedText));
        if (start.onFailure)
            start.onFailure();
        return;
    }
    // From here the turn counts as accepted. Callers append the visible prompt in this callback,
    // after the history held in start was fixed, so the agent does not get the prompt twice.
    if (start.onStart)
        start.onStart();
    if (start.startsNewTurn)
        recordRoadmapTurnStart();

    // The segments of time already spent come in with the request, so a resumed turn builds on
    // them. The request is stored with the new snapshot before the agent starts.
    const auto now = duzudevi::Date::now();
    LoopTime loopTime;
    loopTime.begin(start.request.loopSegments, now);
    setLoopTime(loopTime);
    start.request = start.request.updating(std::nullopt, std::nullopt, m_loopTime.segmentsSnapshot(now));
    m_chat->setResumableChatRequest(start.request);

    // Moves the restored lines out of start, which is fine because runAgent and makeAgentRequest
    // do not read them.
    beginTurnState(std::move(start.restoredLines), start.subtitle);
    runAgent(start);
}

// Has to run before the agent starts. Round numbers begin again at zero, so line ids and rounds
// left from the last turn could otherwise be taken for those of the new one.
void ChatViewModel::beginTurnState(std::vector<ToolActionLine> restoredLines, const QString& subtitle)
{
    setResponseStream(ChatResponseStream());
    setIsProcessing(true);
    setAgentRound(0);
    resetStreamedLines();
    m_streamedToolLineIDs.clear();
    m_streamedToolRound.reset();
    m_toolsStartedRound.reset();
    m_toolLineIDs.clear();
    m_thinkingSubtitle.reset();
    m_lastStreamPersistenceDate = distantPast;

    // A log that ends in the pause line gets one more line, so two lines become three, the last
    // reading "Resuming...". A log with another ending, or an empty one, is kept as it is.
    if (!restoredLines.empty() && restoredLines.back().text == ToolActionLine::pauseText)
        restoredLines.push_back(ToolActionLine{QUuid::createUuid(), resumingSubtitle, ToolActionLine::Kind::thinking, false});
    m_activity.setProgressLog(std::move(restoredLines));
    setTurnError(std::nullopt);

    RunningChats::shared().setRunning(m_threadID, true);
    UnreadChatsStore::shared().clearPause(m_threadID);
    ChatAds::shared().forgetLatestReply(m_threadID);
    persistResumableState();
    if (m_activeRunID)
        AgentBackgroundTasks::shared().updateSubtitle(*m_activeRunID, subtitle);
}

void ChatViewModel::resetStreamedLines()
{
    m_streamedThinkingLineID.reset();
    m_streamedResponseLineID.reset();
    m_thinkingStatusExcerptReducer = ThinkingStatusExcerptReducer();
}

void ChatViewModel::runAgent(const TurnStart& start)
{
    // Has to be set before makeAgentRequest, which reads the provider's name from it. The runner
    // gets the same choice, so the telemetry names the provider the turn was started with.
    m_turnModelChoice = ChatModelPicks::shared().pinnedPick(m_threadID);
    m_turnPrompt = promptSourceInUse();
    m_activeRequestHandle = duzudevi::AgentRunner::shared().processPrompt(makeAgentRequest(start), std::nullopt,
                                                                         m_turnModelChoice);
    BackgroundContinuationRequestRegistry::shared().registerHandle(m_activeRequestHandle, start.runID);
}

// The runner may use these callbacks after the chat has moved on or closed, so they carry a
// guarded pointer and the run id instead of relying on this object.
duzudevi::AgentRequest ChatViewModel::makeAgentRequest(const TurnStart& start)
{
    const QPointer<ChatViewModel> self(this);
    const QUuid runID = start.runID;
    duzudevi::AgentRequest request;
    request.prompt = start.prompt.value_or(QString());
    request.scopeProvider = [threadID = m_threadID] { return chatScope(threadID); };
    request.attachments = start.attachments;
    request.conversationHistory = start.history;
    request.conversationID = m_threadID;
    request.checkpoint = start.request.checkpoint;
    request.initialContextTokens = m_chat->thread().contextTokens;
    // Applies an event on the GUI thread while the run is still the chat's current one.
    const auto whileCurrent = [self, runID](std::function<void(ChatViewModel&)> apply) {
        onGuiThread(self, [runID, apply = std::move(apply)](ChatViewModel& model) {
            if (model.isCurrentRun(runID))
                apply(model);
        });
    };
    // Status texts and reasoning arrive through the same callback; only reasoning is passed on
    // with its round.
    request.onThinkingUpdate = [whileCurrent](qint64 round, const QString& text) {
        if (isStatusText(text))
            whileCurrent([text](ChatViewModel& model) { model.applyStatusText(text); });
        else
            whileCurrent([text, round](ChatViewModel& model) { model.applyThinkingUpdate(text, int(round)); });
    };
    request.onStreamUpdate = [whileCurrent](const duzudevi::AgentStreamUpdate& update) {
        whileCurrent([update](ChatViewModel& model) { model.applyStreamUpdate(update); });
    };
    const ToolCallContext context{m_chat->projectID(), m_threadID, m_threadID};
    request.onToolsStarted = [whileCurrent, context](qint64 round, const std::vector<duzudevi::AgentToolStatusLine>& lines) {
        // Registered before this returns, so the batch's tools find their chat.
        ToolCallThreads::registerCalls(toolIDs(lines), context);
        whileCurrent([round, lines](ChatViewModel& model) { model.onToolsStarted(int(round), lines); });
    };
    request.onToolsCompleted = [whileCurrent](qint64 round, const std::vector<duzudevi::AgentToolStatusLine>& lines) {
        // Done at once on the calling thread, like the registration, while the change on screen is
        // queued.
        ToolCallThreads::remove(toolIDs(lines));
        whileCurrent([round, lines](ChatViewModel& model) { model.onToolsCompleted(int(round), lines); });
    };
    const QString provider = duzudevi::enumToString(m_turnModelChoice->provider);
    // Not tied to the current run, so retries of an earlier run are tracked too as long as the
    // view model exists.
    request.onNetworkRetryTelemetry = [self, provider](const duzudevi::NetworkRetryTelemetryEvent& event) {
        onGuiThread(self, [event, provider](ChatViewModel& model) {
            model.trackEvent(event.kind == duzudevi::NetworkRetryTelemetryEvent::Kind::started
                                 ? AnalyticsEvent::networkRetryStarted
                                 : AnalyticsEvent::networkRetrySucceeded,
                             retryProperties(event, provider));
        });
    };
    // The returned task ends only after the GUI thread has done the work, so a runner that awaits
    // it goes on with the checkpoint already handled.
    request.onCheckpoint = [self, runID](duzudevi::AgentLoopCheckpoint checkpoint) -> QCoro::Task<> {
        return awaitGuiThreadWork([self, runID, checkpoint = std::move(checkpoint)]() mutable {
            if (self)
                self->saveCheckpoint(std::move(checkpoint), runID);
        });
    };
    // Every run asks, also one that is no longer current: the chat answers it with nothing.
    request.takeSteering = [self, runID]() -> QCoro::Task<QStringList> {
        return takeSteersOnGuiThread(self, runID);
    };
    request.onCompaction = [self, runID](duzudevi::CompactionResult result,
                                        duzudevi::CompactionReason reason) -> QCoro::Task<> {
        return awaitGuiThreadWork([self, runID, result, reason] {
            if (self && self->isCurrentRun(runID))
                self->recordTurnCompaction(result, reason);
        });
    };
    // The outcome is passed on even for a run that is no longer current, with its id so that
    // handleAgentResult can tell which run it belongs to.
    request.completion = [self, runID](duzudevi::AgentRequestOutcome outcome) {
        onGuiThread(self, [runID, outcome = std::move(outcome)](ChatViewModel& model) mutable {
            model.handleAgentResult(std::move(outcome), runID);
        });
    };
    return request;
}

void ChatViewModel::recordTurnCompaction(const duzudevi::CompactionResult& result, duzudevi::CompactionReason reason)
{
    recordCompaction(result, reason);
    trackEvent(AnalyticsEvent::chatCompacted, {{QStringLiteral("reason"), duzudevi::enumToString(reason)},
                                               {QStringLiteral("summary_length"), result.summary.size()}});
}

void ChatViewModel::saveCheckpoint(duzudevi::AgentLoopCheckpoint checkpoint, const QUuid& runID)
{
    if (m_activeRunID && *m_activeRunID != runID)
        return;
    persistResumableState(std::move(checkpoint));
}

// The registry is told on the calling thread, while the pause is queued for the GUI thread. The
// chat is found by run id, so no view model is needed here.
void ChatViewModel::expireBackgroundRun(const QUuid& runID)
{
    BackgroundContinuationRequestRegistry::shared().expire(runID);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [runID] { ChatSessionStore::shared().pauseRun(runID); }, Qt::QueuedConnection);
}

} // namespace vosk
