/*
 * Runs a sub-agent for a tool call made in a chat and turns the way it ended into that call's
 * outcome. run() moves to the main thread, where runHere() answers a repeated call from the stored
 * run, resumes that run or starts a new one; execute() then hands the request to the runner and
 * waits, and finish() stores the ending. Tools that belong to the sub-agent come in through
 * runTool(), and the pictures they keep gather per run until finish() attaches them. The runner's
 * callbacks reach the coordinator's state by queued calls, so they can arrive after the run has
 * ended.
 */
#include "Core/SubAgentRuns/AgentRunCoordinator.h"

#include "Core/Analytics/ChatAnalytics.h"
#include "Core/Backend/OnMainThread.h"
#include "Core/Models/VoskProxy.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Core/ChatSession/AgentFailureTexts.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Core/Packs/CapabilityPack.h"
#include "Core/Accounts/FreeSips.h"
#include "Core/Accounts/PremiumSubscription.h"
#include "Core/SubAgents/AgentRunTraceUpdates.h"
#include "Core/SubAgents/AgentRunsStore.h"

#include "AgentRunner/AgentRunner.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Storage/ChatModel.h"
#include "Foundation/EnumStrings.h"
#include "Foundation/FirstOutcome.h"
#include "Configuration/Vidiv.h"
#include "Logging/VidivLogger.h"
#include "Storage/ChatStore.h"

#include <QCoroFuture>
#include <QUuid>

namespace vosk {

namespace {

using duzudevi::AgentToolStatusLine;
using duzudevi::ConversationEntry;

const QString stoppedWithTheChat = QStringLiteral("Stopped with the chat.");

void log(duzudevi::VidivLogLevel level, const QString& message, const duzudevi::LogFields& fields)
{
    duzudevi::Vidiv::logger()->log(level, message, fields);
}

// The text needs its own full stop: "Timed out." gives "could not finish: Timed out. Carry on
// without its report". Both a fresh failure in finish() and a repeated one in repeatedOutcome() go
// through here, so the calling agent reads the same wording.
QString couldNotFinish(const QString& agentName, const QString& text)
{
    return QStringLiteral("The ") + agentName + QStringLiteral(" could not finish: ") + text
        + QStringLiteral(" Carry on without its report, or call it again with a narrower task.");
}

QStringList toolIDs(const std::vector<AgentToolStatusLine>& lines)
{
    QStringList ids;
    for (const AgentToolStatusLine& line : lines)
        ids.append(line.toolID);
    return ids;
}

// Empty without a browser state for the call, for a blank page and for a page without an address,
// so a brief is never given half a page. Every viewport other than desktop is reported as a phone.
std::optional<AgentDefinition::OpenPage> openPageOf(const ToolCallContext& context)
{
    const std::optional<WebPageState> page = BrowserSessions::shared().existingState(context);
    if (!page || page->isBlank || !page->url)
        return std::nullopt;
    return AgentDefinition::OpenPage{
        *page->url, page->title,
        page->viewport == WebPageViewport::desktop ? QStringLiteral("desktop") : QStringLiteral("phone")};
}

// The brief is stored as the prompt so that runHere() can resume from the text the run was first
// given, even if the repeated call would now produce a different brief.
duzudevi::ResumableChatRequest newRequest(const QString& brief)
{
    duzudevi::ResumableChatRequest request;
    request.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    request.prompt = brief;
    request.serverUserPrompt = brief;
    request.createdAt = duzudevi::Date::now();
    request.progressLog = std::vector<duzudevi::ResumableChatProgressLine>();
    return request;
}

// A hosted model assigned to this agent wins over the model picked in the calling chat. The ID has
// to be the chat's, not the run's, since the pick is looked up there.
duzudevi::ModelChoice runModel(const AgentDefinition& definition, const QString& chatThreadID)
{
    if (const std::optional<QString> assigned = HostedModels::agentModel(definition.id))
        return {duzudevi::AIProvider::freeModels, assigned->trimmed()};
    return ChatModelPicks::snapshotPick(chatThreadID);
}

// A property in own replaces the one of the same name in base: {model: A, agent: X} with {model:
// B} gives {model: B, agent: X}. finish() uses this to report the model that really answered.
QVariantMap merged(QVariantMap base, const QVariantMap& own)
{
    for (auto property = own.constBegin(); property != own.constEnd(); ++property)
        base.insert(property.key(), property.value());
    return base;
}

QString failureText(const duzudevi::VidivError& error, const duzudevi::ModelChoice& choice)
{
    return AgentFailureTexts::displayError(
               error, choice.provider, duzudevi::AIProviderSettings::resolvedModel(choice.provider, choice.model),
               {[](const QString& modelID) { return FreeSips::shared().limitMessage(modelID); },
                [] { return PremiumSubscription::shared().outOfCreditsMessage(); }})
        .errorDescription();
}

// The runner asks these from its own thread; chats and their models live
// on the main thread.
QCoro::Task<duzudevi::AgentScope> runScope(QString runThreadID)
{
    std::function<duzudevi::AgentScope()> read = [runThreadID] { return ChatLookup::scope(runThreadID); };
    co_return co_await onMainThread(std::move(read));
}

// Keeps the run's newest checkpoint in its stored request, so a repeat of
// the call resumes from it, and tells the trace's readers.
QCoro::Task<> storeCheckpoint(QString runThreadID, duzudevi::AgentLoopCheckpoint checkpoint)
{
    std::function<bool()> store = [runThreadID, checkpoint] {
        const std::shared_ptr<duzudevi::ChatModel> model = duzudevi::ChatStore::shared().model(runThreadID);
        // finish() clears the request of a run that succeeded, so a checkpoint arriving after that
        // is dropped instead of making the run look unfinished again.
        if (!model || !model->resumableChatRequest())
            return false;
        const duzudevi::ResumableChatRequest& stored = *model->resumableChatRequest();
        // Only the checkpoint is replaced; the progress log and the segments are handed back as
        // they were stored.
        model->setResumableChatRequest(stored.updating(checkpoint, stored.progressLog, stored.loopSegments));
        AgentRunTraceUpdates::shared().bump(runThreadID);
        return true;
    };
    co_await onMainThread(std::move(store));
}

QCoro::Task<> recordCompactionLater(duzudevi::CompactionResult result, QString runThreadID)
{
    std::function<bool()> record = [result, runThreadID] {
        AgentRunCoordinator::recordCompaction(result, runThreadID);
        return true;
    };
    co_await onMainThread(std::move(record));
}

// What the person typed in the calling chat for this sub-agent meanwhile.
QCoro::Task<QStringList> steering(QString chatThreadID, QString agentName)
{
    std::function<QStringList()> take = [chatThreadID, agentName] {
        const std::shared_ptr<ChatViewModel> chat = ChatSessionStore::shared().viewModel(chatThreadID);
        // Without an open view model or an active run in the calling chat there is nothing to hand
        // over, and the sub-agent goes on unsteered.
        if (!chat || !chat->activeRunID())
            return QStringList();
        return chat->steersForAgentRun(*chat->activeRunID(), agentName);
    };
    co_return co_await onMainThread(std::move(take));
}

QCoro::Task<> prepareWithTheProxy()
{
    co_await VoskProxy::shared().prepare(false);
}

} // namespace

// Qt runs a queued call on the thread its target object lives in, which is the one that created it
// unless it is moved. The first call therefore belongs on the main thread: run() and runTool()
// call this only inside the work they send there.
AgentRunCoordinator& AgentRunCoordinator::shared()
{
    static AgentRunCoordinator coordinator;
    return coordinator;
}

// The parameters are values, not references, because the coroutine goes on after its caller's
// expression has ended. The work copies them again for the same reason: it runs later, on another
// thread's turn.
QCoro::Task<PackToolOutcome> AgentRunCoordinator::run(AgentDefinition definition, duzudevi::AgentTool call,
                                                      duzudevi::CancellationToken cancellation)
{
    std::function<QCoro::Task<PackToolOutcome>()> work = [definition, call, cancellation] {
        return shared().runHere(definition, call, cancellation);
    };
    co_return co_await onMainThreadAwaiting(std::move(work), QStringLiteral("agent_run"));
}

QCoro::Task<PackToolOutcome> AgentRunCoordinator::runTool(
    AgentDefinition definition, duzudevi::AgentTool call, duzudevi::CancellationToken cancellation)
{
    std::function<QCoro::Task<PackToolOutcome>()> work = [definition, call, cancellation] {
        return shared().runToolHere(definition, call, cancellation);
    };
    co_return co_await onMainThreadAwaiting(std::move(work), QStringLiteral("agent_run_tool"));
}

// Nothing is awaited between the search for an earlier run and the creation of a new one. On the
// main thread no other call can slip in between, so one tool use does not get two runs. An await
// added in that stretch would break this.
QCoro::Task<PackToolOutcome> AgentRunCoordinator::runHere(AgentDefinition definition, duzudevi::AgentTool call,
                                                          duzudevi::CancellationToken cancellation)
{
    const QString name = definition.profile.name();
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    if (!context) {
        log(duzudevi::VidivLogLevel::warning, QStringLiteral("The chat that called an agent could not be found"),
            {{QStringLiteral("action"), QStringLiteral("agent_run")}, {QStringLiteral("agent"), name}});
        co_return PackToolOutcome::failure(QStringLiteral("The chat that made this call could not be found, so the ")
                                           + name + QStringLiteral(" did not run."));
    }
    const std::optional<AgentDefinition::OpenPage> openPage = openPageOf(*context);
    const AgentDefinition::BriefContext briefContext{openPage, latestUserMessage(context->chatThreadID)};
    const AgentDefinition::BriefResult brief = definition.brief(call.parameters, briefContext);
    // A refusal returns before any thread is created, so it leaves no run behind. Past this point
    // the brief is known to hold text, which the std::get calls below rely on.
    if (const auto* refusal = std::get_if<ToolFailure>(&brief))
        co_return refusal->outcome();

    // The key that ties a repeated call to its run. startNewRun() stores the same expression with
    // the thread; if the two differed, a repeat would not find its run and would start another.
    const QString toolUseID = call.toolUseId.value_or(call.invocationID);
    std::optional<Start> start;
    if (const auto earlier = duzudevi::ChatStore::shared().agentRunThread(context->chatThreadID, toolUseID)) {
        // A run that already answered or failed for good is reported from the store without
        // running again. An empty result means that it was interrupted and can go on.
        if (std::optional<PackToolOutcome> repeated = repeatedOutcome(definition, earlier->id))
            co_return *repeated;
        if (const auto model = duzudevi::ChatStore::shared().model(earlier->id)) {
            const std::optional<duzudevi::ResumableChatRequest>& stored = model->resumableChatRequest();
            // The stored prompt goes before the new brief. A thread without a stored request
            // starts over from the new brief with no history and no checkpoint, yet still counts
            // as resumed, and no second thread is made.
            start = Start{earlier->id, stored ? stored->prompt.value_or(std::get<QString>(brief)) : std::get<QString>(brief),
                          stored ? stored->conversationHistory : std::vector<ConversationEntry>(),
                          stored ? stored->checkpoint : std::nullopt, true};
            log(duzudevi::VidivLogLevel::info, QStringLiteral("Resuming an agent run"),
                {{QStringLiteral("action"), QStringLiteral("agent_run")},
                 {QStringLiteral("agent"), name},
                 {QStringLiteral("run_thread"), earlier->id},
                 {QStringLiteral("has_checkpoint"), start->checkpoint.has_value()}});
        }
    }
    // Reached for a first call, and also when the earlier run's thread is known but its model
    // could not be had.
    if (!start)
        start = startNewRun(definition, call, *context, openPage, std::get<QString>(brief));
    const QString runID = start->runThreadID;
    // Inserted only when absent: a run that was paused still has its pictures here, and
    // overwriting the entry would lose them on resuming.
    if (!m_kept.contains(runID))
        m_kept.insert(runID, {});

    // Chosen again on each call, so a resumed run may go on with another model than it began with.
    const duzudevi::ModelChoice choice = runModel(definition, context->chatThreadID);
    // A gateway that is not ready shows up as the request's error.
    const PrepareHostedEndpoints prepare =
        m_prepareHostedEndpoints ? m_prepareHostedEndpoints : PrepareHostedEndpoints(prepareWithTheProxy);
    if (choice.provider != duzudevi::AIProvider::openAI)
        co_await prepare();

    // Goes into the event sent now and, through finish(), into the one that reports the ending, so
    // the two can be compared by the same properties.
    const QVariantMap base{
        {QStringLiteral("agent"), name},
        {QStringLiteral("resumed"), start->resumed},
        {QStringLiteral("provider"), duzudevi::enumToString(choice.provider)},
        {QStringLiteral("model"), duzudevi::AIProviderSettings::resolvedModel(choice.provider, choice.model)},
    };
    ChatAnalytics::captureLater(AnalyticsEvent::agentRunStarted,
                                merged(base, {{QStringLiteral("had_open_page"), openPage.has_value()}}),
                                context->chatThreadID);
    // A resumed run counts on from its checkpoint: stopped at round 4, it starts at 4 and the
    // tools of round 5 raise it to 5. The entry also shows that the run is live, since later
    // rounds are counted only while it exists.
    m_toolRounds.insert(runID, start->checkpoint ? start->checkpoint->round : 0);
    // Both readings come from this copy, so the difference holds even if m_clock is replaced while
    // the run is awaited.
    const duzudevi::BootClock::Source clock = m_clock;
    const std::chrono::nanoseconds startedAt = clock();
    AgentRunsStore::shared().markRunning(runID);

    // The run's own thread comes second and the calling chat's third. runToolHere() tells a
    // sub-agent's call from a chat's by these two being different.
    const ToolCallContext runContext{context->projectID, runID, context->chatThreadID};
    const QString invocationID = call.invocationID;
    // The calling chat's request stopped: the sub-agent stops with it. The
    // stop waits for the GUI thread, where the handle lives.
    duzudevi::CancellationRegistration stopWithTheChat(cancellation, [invocationID] {
        // Only the ID travels, because the handle may not exist yet when the chat stops; stop()
        // deals with both cases.
        QMetaObject::invokeMethod(&shared(), [invocationID] { shared().stop(invocationID); }, Qt::QueuedConnection);
    });
    const AgentRequestOutcome outcome = co_await execute(definition, *start, choice, runContext, invocationID);
    // Whole seconds, cut toward zero: 2.9 s counts as 2.
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(clock() - startedAt).count();
    co_return finish(definition, runContext, outcome, base, seconds, choice);
}

// Decides by what the run left in the store. An agent's answer as the last history entry means it
// finished, and a request paused as failed means it failed; anything else, such as a run stopped
// with its chat, gives an empty result so that runHere() resumes it.
std::optional<PackToolOutcome> AgentRunCoordinator::repeatedOutcome(const AgentDefinition& definition,
                                                                    const QString& runThreadID)
{
    const std::shared_ptr<duzudevi::ChatModel> model = duzudevi::ChatStore::shared().model(runThreadID);
    if (!model)
        return std::nullopt;
    const std::vector<ConversationEntry>& history = model->conversationHistory();
    if (!history.empty()) {
        if (const auto* answer = history.back().as<ConversationEntry::AgentResponse>()) {
            // The pictures are counted for the text before take() below empties the entry; the
            // other way round the report would not mention them.
            PackToolOutcome outcome = PackToolOutcome::plain(
                true, reportText(answer->content, definition.profile.name(), qsizetype(kept(runThreadID).size())));
            outcome.attachments = m_kept.take(runThreadID);
            return outcome;
        }
    }
    const std::optional<duzudevi::ResumableChatRequest>& request = model->resumableChatRequest();
    if (request && request->pauseReason == duzudevi::ResumableChatPauseReason::failed) {
        // The failure goes back without attachments, so pictures still held for the run are let
        // go.
        m_kept.remove(runThreadID);
        return PackToolOutcome::failure(couldNotFinish(
            definition.profile.name(), AgentFailureTexts::errorText(request->pauseMessage.value_or(QString()))));
    }
    return std::nullopt;
}

// Leaves a trace on both sides: the run's thread gets the brief and a stored request to resume
// from, and the calling chat gets an entry with the run's thread ID. If either model cannot be
// had, its part is skipped and the run still starts.
AgentRunCoordinator::Start AgentRunCoordinator::startNewRun(const AgentDefinition& definition,
                                                            const duzudevi::AgentTool& call,
                                                            const ToolCallContext& context,
                                                            const std::optional<AgentDefinition::OpenPage>& openPage,
                                                            const QString& brief)
{
    const QString name = definition.profile.name();
    const QString title = definition.title(call.parameters, openPage);
    const duzudevi::ChatThread thread = duzudevi::ChatStore::shared().createAgentRunThread(
        {context.chatThreadID, call.toolUseId.value_or(call.invocationID), name}, title);
    if (const auto model = duzudevi::ChatStore::shared().model(thread.id)) {
        model->append(ConversationEntry::userPrompt(brief, duzudevi::Date::now()));
        model->setResumableChatRequest(newRequest(brief));
    }
    if (const auto caller = duzudevi::ChatStore::shared().model(context.chatThreadID))
        caller->append(ConversationEntry::agentRun({thread.id, name, title}, duzudevi::Date::now()));
    log(duzudevi::VidivLogLevel::info, QStringLiteral("Starting an agent run"),
        {{QStringLiteral("action"), QStringLiteral("agent_run")},
         {QStringLiteral("agent"), name},
         {QStringLiteral("run_thread"), thread.id},
         {QStringLiteral("parent_thread"), context.chatThreadID}});
    // The history is empty although the brief was just appended to the thread: the runner receives
    // the brief as the prompt, and would otherwise get it twice.
    return {thread.id, brief, {}, std::nullopt, false};
}

// Turns the runner's completion callback into something to await, and keeps the handle where
// stop() can find it for as long as the run lasts.
QCoro::Task<AgentRunCoordinator::AgentRequestOutcome>
AgentRunCoordinator::execute(AgentDefinition definition, Start start, duzudevi::ModelChoice choice,
                             ToolCallContext runContext, QString invocationID)
{
    auto ending = std::make_shared<duzudevi::FirstOutcome<AgentRequestOutcome>>();
    duzudevi::AgentRequest agentRequest = request(definition, start, runContext);
    agentRequest.completion = [ending](AgentRequestOutcome outcome) { ending->settle(std::move(outcome)); };
    QFuture<AgentRequestOutcome> ended = ending->future();
    std::shared_ptr<duzudevi::AgentRunHandle> handle =
        duzudevi::AgentRunner::shared().processPrompt(std::move(agentRequest), definition.profile, choice);
    // The future was taken above, so this reference is no longer needed. From here the shared
    // state lives as long as the completion callback does and is not held up by this waiting
    // coroutine.
    ending.reset();
    // Catches a stop that came while there was no handle, for example during the wait for the
    // hosted endpoints: stop() noted the ID, remove() finds and clears it, and the new run is
    // cancelled at once. The outcome is still awaited below, so finish() handles this like any
    // other stop.
    if (m_stopsBeforeHandle.remove(invocationID))
        handle->cancel(duzudevi::ResumableChatPauseReason::requestCancelled, stoppedWithTheChat);
    m_handles.insert(invocationID, handle);
    AgentRequestOutcome outcome = co_await ended;
    m_handles.remove(invocationID);
    co_return outcome;
}

// The callbacks carry IDs instead of the coordinator's or the model's address, and look up what
// they need when they run. A chat or run that has gone by then is simply not found.
duzudevi::AgentRequest AgentRunCoordinator::request(const AgentDefinition& definition, const Start& start,
                                                    const ToolCallContext& runContext)
{
    const QString runID = start.runThreadID;
    const QString agentName = definition.profile.name();
    duzudevi::AgentRequest request;
    request.prompt = start.prompt;
    request.conversationHistory = start.history;
    request.conversationID = runID;
    request.checkpoint = start.checkpoint;
    request.scopeProvider = [runID] { return runScope(runID); };
    request.onToolsStarted = [runID, runContext](qint64 round, const std::vector<AgentToolStatusLine>& lines) {
        // Registered before the calls execute, so each finds its run.
        ToolCallThreads::registerCalls(toolIDs(lines), runContext);
        QMetaObject::invokeMethod(
            &shared(),
            [runID, round, lines] {
                AgentRunsStore::shared().toolsStarted(runID, lines);
                AgentRunCoordinator& coordinator = shared();
                // The call is queued and may arrive after finish() has taken the count; without
                // the check above, the index would create the entry anew. The larger value is
                // kept, so a counter at 5 stays at 5 when round 3 is reported.
                if (coordinator.m_toolRounds.contains(runID))
                    coordinator.m_toolRounds[runID] = std::max(coordinator.m_toolRounds[runID], round);
            },
            Qt::QueuedConnection);
    };
    request.onToolsCompleted = [runID](qint64, const std::vector<AgentToolStatusLine>& lines) {
        // Undoes the registration made when the tools started. It is done directly, while the
        // update for the trace waits its turn on the coordinator's thread.
        ToolCallThreads::remove(toolIDs(lines));
        QMetaObject::invokeMethod(
            &shared(), [runID, lines] { AgentRunsStore::shared().toolsCompleted(runID, lines); },
            Qt::QueuedConnection);
    };
    request.onCheckpoint = [runID](duzudevi::AgentLoopCheckpoint checkpoint) {
        return storeCheckpoint(runID, std::move(checkpoint));
    };
    request.onCompaction = [runID](duzudevi::CompactionResult result, duzudevi::CompactionReason) {
        return recordCompactionLater(std::move(result), runID);
    };
    const QString chatThreadID = runContext.chatThreadID;
    // Asks the calling chat, not the run's thread, since that is where the person types.
    request.takeSteering = [chatThreadID, agentName] { return steering(chatThreadID, agentName); };
    return request;
}

// Settles the run in one of three ways. An answer is stored and the request cleared; a pause
// leaves request and pictures alone so that a repeat can resume; a failure is written into the
// request so that a repeat gets the same reply. The outcome is returned even when the run's model
// is gone.
PackToolOutcome AgentRunCoordinator::finish(const AgentDefinition& definition, const ToolCallContext& runContext,
                                            const AgentRequestOutcome& outcome, const QVariantMap& baseProperties,
                                            qint64 seconds, const duzudevi::ModelChoice& choice)
{
    const QString name = definition.profile.name();
    const QString runThreadID = runContext.threadID;
    const std::shared_ptr<duzudevi::ChatModel> model = duzudevi::ChatStore::shared().model(runThreadID);
    // Taking the entry out also ends the counting: tool rounds still queued for this run find
    // nothing to update.
    const qint64 rounds = m_toolRounds.take(runThreadID);
    const auto record = [&](AnalyticsEvent event, const QVariantMap& own) {
        QVariantMap properties = merged(baseProperties, own);
        properties.insert(QStringLiteral("seconds"), seconds);
        ChatAnalytics::captureLater(event, properties, runContext.chatThreadID);
    };
    PackToolOutcome result;
    if (const auto* response = std::get_if<duzudevi::AgentFinalResponse>(&outcome)) {
        if (model) {
            // As the last entry of the history, this answer is what repeatedOutcome() looks for
            // when the same call comes again.
            model->append(ConversationEntry::agentResponse(response->message, duzudevi::Date::now(),
                                                           response->providerContext));
            model->clearResumableChatRequest();
            if (response->usage && response->usage->contextTokens)
                model->updateContextTokens(*response->usage->contextTokens);
        }
        std::vector<duzudevi::ToolAttachment> pictures = m_kept.take(runThreadID);
        // The counter rises when a round starts tools, which the answering round does not do, so
        // one is added: a counter at 2 is reported as 3. The pictures are counted here and in the
        // text below before they are moved into the outcome.
        record(AnalyticsEvent::agentRunFinished, {{QStringLiteral("model"), response->model},
                                                  {QStringLiteral("rounds"), rounds + 1},
                                                  {QStringLiteral("kept_pictures"), qsizetype(pictures.size())}});
        result = PackToolOutcome::plain(true, reportText(response->message, name, qsizetype(pictures.size())));
        result.attachments = std::move(pictures);
    } else {
        const duzudevi::VidivError& error = std::get<duzudevi::VidivError>(outcome);
        // An error with a pause reason is a stop, not a failure. The pictures are counted but not
        // taken, as a resumed run still needs them.
        if (const std::optional<duzudevi::ResumableChatPauseReason> reason = error.pauseReason()) {
            record(AnalyticsEvent::agentRunPaused, {{QStringLiteral("reason"), duzudevi::enumToString(*reason)},
                                                    {QStringLiteral("rounds"), rounds},
                                                    {QStringLiteral("kept_pictures"), qsizetype(kept(runThreadID).size())}});
            result = PackToolOutcome::failure(QStringLiteral("Stopped."));
        } else {
            const QString text = failureText(error, choice);
            // Marking the request as failed is what keeps a repeated call from resuming this run;
            // the text stored with it is used for that reply.
            if (model && model->resumableChatRequest())
                model->setResumableChatRequest(model->resumableChatRequest()->paused(
                    duzudevi::ResumableChatPauseReason::failed, text, duzudevi::Date::now()));
            const qsizetype dropped = qsizetype(m_kept.take(runThreadID).size());
            log(duzudevi::VidivLogLevel::warning, QStringLiteral("An agent run failed"),
                {{QStringLiteral("action"), QStringLiteral("agent_run")},
                 {QStringLiteral("agent"), name},
                 {QStringLiteral("run_thread"), runThreadID},
                 {QStringLiteral("error"), text}});
            record(AnalyticsEvent::agentRunFailed, {{QStringLiteral("reason"), error.telemetryCode()},
                                                    {QStringLiteral("error"), error.errorDescription().left(200)},
                                                    {QStringLiteral("rounds"), rounds},
                                                    {QStringLiteral("kept_pictures"), dropped}});
            result = PackToolOutcome::failure(couldNotFinish(name, text));
        }
    }
    // A run that was stopped or failed may have tools that never reported their end, so they are
    // cleared here. The trace's readers are told last, when the store already shows the run as
    // finished.
    AgentRunsStore::shared().removeToolsInFlight(runThreadID);
    AgentRunsStore::shared().markFinished(runThreadID);
    AgentRunTraceUpdates::shared().bump(runThreadID);
    return result;
}

// Without a handle the run has not reached the runner yet, so the ID is noted and execute()
// cancels the run as soon as it has one.
void AgentRunCoordinator::stop(const QString& invocationID)
{
    const std::shared_ptr<duzudevi::AgentRunHandle> handle = m_handles.value(invocationID);
    if (!handle) {
        m_stopsBeforeHandle.insert(invocationID);
        return;
    }
    handle->cancel(duzudevi::ResumableChatPauseReason::requestCancelled, stoppedWithTheChat);
}

QCoro::Task<PackToolOutcome> AgentRunCoordinator::runToolHere(
    AgentDefinition definition, duzudevi::AgentTool call, duzudevi::CancellationToken cancellation)
{
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    // Only a sub-agent's run holds a thread of its own apart from the chat's.
    if (!definition.executeRunTool || (context && context->threadID == context->chatThreadID))
        co_return PackToolOutcome::failure(call.name + QStringLiteral(" is not a tool this run can use."));
    // A missing context passes the test above, which needs one to compare the two threads, and
    // gets its own message here.
    if (!context) {
        log(duzudevi::VidivLogLevel::warning, QStringLiteral("The run that called its own tool could not be found"),
            {{QStringLiteral("action"), QStringLiteral("agent_run_tool")},
             {QStringLiteral("agent"), definition.profile.name()},
             {QStringLiteral("tool"), call.name}});
        co_return PackToolOutcome::failure(QStringLiteral("The run that made this call could not be found."));
    }
    const QString runID = context->threadID;
    const std::optional<int> limit = definition.maxKeptAttachments;
    // Binds the run and its limit, so the tool can hand over a picture without naming a run and
    // cannot add it to another one.
    AgentDefinition::Keep keepPicture = [runID, limit](duzudevi::ToolAttachment picture) {
        return shared().keep(std::move(picture), runID, limit);
    };
    co_return co_await definition.executeRunTool(
        std::move(call), *context, std::move(keepPicture), std::move(cancellation));
}

// Gives back the number of pictures now held, or a refusal worded for the agent. With a limit of
// 3, the third picture returns 3 and the fourth is refused, leaving the list as it was; without a
// limit each one is taken.
AgentDefinition::KeepResult AgentRunCoordinator::keep(duzudevi::ToolAttachment picture, const QString& runThreadID,
                                                      std::optional<int> limit)
{
    std::vector<duzudevi::ToolAttachment>& pictures = m_kept[runThreadID];
    if (limit && qsizetype(pictures.size()) >= *limit) {
        const QString noun = *limit == 1 ? QStringLiteral(" picture") : QStringLiteral(" pictures");
        return ToolFailure(QStringLiteral("You have already kept ") + QString::number(*limit) + noun
                           + QStringLiteral(" for this task; describe the rest in words."));
    }
    pictures.push_back(std::move(picture));
    return int(pictures.size());
}

std::optional<AgentDefinition> AgentRunCoordinator::definition(const QString& agentName)
{
    for (const AgentDefinition& agent : CapabilityPack::allAgents()) {
        if (agent.profile.name() == agentName)
            return agent;
    }
    return std::nullopt;
}

// The title is built without an open page, as only the call is at hand, so it can differ from the
// one startNewRun() gave the thread. "Find prices" reads "finished: Find prices" when completed
// and "Find prices..." before that.
QString AgentRunCoordinator::finishedLine(const duzudevi::AgentTool& call, const AgentDefinition& definition,
                                          bool completed)
{
    const QString title = definition.title ? definition.title(call.parameters, std::nullopt) : QString();
    if (completed)
        return definition.profile.name() + QStringLiteral(" finished: ") + title;
    return definition.profile.name() + QStringLiteral(": ") + title + QStringLiteral("...");
}

QString AgentRunCoordinator::reportText(const QString& report, const QString& agentName, qsizetype keptCount)
{
    QString text = QStringLiteral("The ") + agentName + QStringLiteral("'s report:\n\n") + report;
    // Nothing is added for no pictures; one gives "One picture it kept is attached." and three
    // give "3 pictures it kept are attached."
    if (keptCount >= 1)
        text += QStringLiteral("\n\n(")
            + (keptCount == 1 ? QStringLiteral("One picture it kept is")
                              : QString::number(keptCount) + QStringLiteral(" pictures it kept are"))
            + QStringLiteral(" attached.)");
    return text;
}

std::optional<QString> AgentRunCoordinator::latestUserMessage(const QString& chatThreadID)
{
    const std::shared_ptr<duzudevi::ChatModel> model = duzudevi::ChatStore::shared().model(chatThreadID);
    if (!model)
        return std::nullopt;
    const std::vector<ConversationEntry>& history = model->conversationHistory();
    // Searches from the end and stops at the newest prompt. If that one is blank the result is
    // empty; an older message is not used in its place.
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry) {
        if (const auto* prompt = entry->as<ConversationEntry::UserPrompt>()) {
            const QString text = prompt->content.trimmed();
            return text.isEmpty() ? std::nullopt : std::optional(text);
        }
    }
    return std::nullopt;
}

// Saves the messages held in the checkpoint as an agent entry without text, then adds the summary.
// Without a checkpoint only the summary is added.
void AgentRunCoordinator::recordCompaction(const duzudevi::CompactionResult& result, const QString& runThreadID)
{
    const std::shared_ptr<duzudevi::ChatModel> model = duzudevi::ChatStore::shared().model(runThreadID);
    if (!model)
        return;
    const std::optional<duzudevi::ResumableChatRequest>& request = model->resumableChatRequest();
    if (request && request->checkpoint) {
        duzudevi::ProviderConversationContext stretch;
        stretch.version = 2;
        stretch.transcriptData = request->checkpoint->messagesData;
        model->append(ConversationEntry::agentResponse({}, duzudevi::Date::now(), stretch));
    }
    // Has to come after the entry above: repeatedOutcome() takes an agent's answer at the end of
    // the history for the final report, and would report this run as finished with an empty text.
    model->append(ConversationEntry::compaction(result.summary, duzudevi::Date::now()));
}

} // namespace vosk
