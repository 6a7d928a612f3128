/*
 * Replaces a chat's context with a summary entry on request and records compactions in the chat.
 * compactContext marks the view model as compacting, shows a progress line and launches
 * runCompaction, which awaits the agent runner and hands the outcome to finishCompaction or
 * failCompaction; both close through endCompaction. The m_isCompacting flag ties these steps
 * together: it refuses a second request and tells runCompaction whether the outcome is still
 * wanted. recordCompaction writes the summary and also covers a turn in progress, where it edits
 * the progress log too.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "AgentRunner/AgentRunner.h"
#include "AgentLoop/ContextCompaction.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ChatSession/CompactionNotes.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Notifications/AgentBackgroundTasks.h"

#include <algorithm>

namespace vosk {

namespace {

// One text serves the progress line, the background run and the search in recordCompaction. That
// search compares by text, so a line worded differently would not be found there.
const QString& compactingText()
{
    return duzudevi::ContextCompaction::compactingStatus;
}

// How a compaction on request ended, once the runner is done with it.
struct CompactionEnd {
    // Exactly one of result and error is set when the await is over: either the runner returns a
    // result or a catch clause fills the error. runCompaction relies on this when it dereferences
    // error without a check.
    std::optional<duzudevi::CompactionResult> result;
    std::optional<duzudevi::VidivError> error;
    bool cancelled = false;
};

} // namespace

bool ChatViewModel::canCompact() const
{
    // Unknown until the transcript is read; asking must not wait for it.
    if (m_chat->isReadingHistory())
        return false;
    const auto& history = m_chat->conversationHistory();
    // A turn in progress, a running compaction or a paused request that could still resume rules
    // compaction out. So does a history that is empty or already ends in a compaction, since
    // nothing has been added to summarise. After a successful run this therefore stays false until
    // another entry follows the summary.
    return !m_isProcessing && !m_isCompacting && !m_chat->resumableChatRequest() && !history.empty()
        && !history.back().isCompaction();
}

void ChatViewModel::compactContext()
{
    if (!canCompact())
        return;
    // The run carries its own id, history, model pick and cancellation token, so its later steps
    // refer to the pick it started with and not to whatever the chat has picked by then.
    const Compaction compaction{QUuid::createUuid(), m_threadID, m_chat->conversationHistory(),
                                ChatModelPicks::shared().pick(m_threadID), duzudevi::CancellationToken()};
    duzudevi::AgentScope scope = ChatLookup::scope(m_threadID);

    QVariantMap properties{{QStringLiteral("entry_count"), qsizetype(compaction.history.size())},
                           {QStringLiteral("provider"), duzudevi::enumToString(compaction.pick.provider)}};
    if (const auto tokens = m_chat->thread().contextTokens)
        properties.insert(QStringLiteral("context_tokens"), *tokens);
    trackEvent(AnalyticsEvent::chatCompactionRequested, std::move(properties));

    // Must come before the launch: runCompaction discards its outcome when the flag is off.
    setIsCompacting(true);
    setTurnError(std::nullopt);
    m_activity.setProgressLog({ToolActionLine{QUuid::createUuid(), compactingText(), ToolActionLine::Kind::thinking, false}});

    // Registered before the work starts, so an end that comes at once finds the run.
    const duzudevi::CancellationToken cancellation = compaction.cancellation;
    // The handler holds the cancellation token and not the view model, so the run can still be
    // cancelled after the view model is gone.
    registerBackgroundRun(compaction.runID, compactingText(), [cancellation] { cancellation.cancel(); });
    // The lambda captures a QPointer, which turns null when the view model is destroyed, and
    // runCompaction checks it after the await.
    duzudevi::launchTask(this, QStringLiteral("compact_context"),
                         [model = QPointer<ChatViewModel>(this), compaction, scope] {
                             return runCompaction(model, compaction, scope);
                         });
    AgentBackgroundTasks::shared().beginRun([](bool started) {
        // A refusal is logged and nothing more; the compaction launched above carries on.
        if (!started)
            duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                           QStringLiteral("Compaction runs without a background task"),
                                           {{QStringLiteral("action"), QStringLiteral("compact_context")}});
    });
}

// Takes its arguments by value because they must outlive the suspension at co_await. It runs
// without an instance of its own and reaches the view model through the QPointer alone.
QCoro::Task<> ChatViewModel::runCompaction(QPointer<ChatViewModel> model, Compaction compaction, duzudevi::AgentScope scope)
{
    CompactionEnd end;
    try {
        end.result = co_await duzudevi::AgentRunner::shared().compactConversation(
            compaction.history, std::move(scope), compaction.threadID, std::nullopt, compaction.pick,
            compaction.cancellation);
    } catch (const duzudevi::VidivError& error) {
        end.error = error;
        // A paused request counts as a cancellation, just like CancelledError below. The flag
        // changes the reason sent to analytics; the error is shown to the user either way.
        end.cancelled = error.kind() == duzudevi::VidivError::Kind::requestPaused;
    } catch (const duzudevi::CancelledError& error) {
        end.error = duzudevi::VidivError::serviceError(error.message());
        end.cancelled = true;
    } catch (const std::exception& error) {
        end.error = duzudevi::VidivError::serviceError(duzudevi::UserFacingError::descriptionOf(error));
    }
    // A result for a view model that is gone, or that stopped compacting, changes nothing in the chat.
    if (model && model->m_isCompacting) {
        if (end.result)
            model->finishCompaction(compaction, *end.result);
        else
            model->failCompaction(compaction, *end.error, end.cancelled);
    }
    // The background run ends with its compaction, also when the chat's view model is gone.
    AgentBackgroundTasks::shared().end(compaction.runID);
}

void ChatViewModel::finishCompaction(const Compaction& compaction, const duzudevi::CompactionResult& result)
{
    // The summary is appended before endCompaction lifts the flag, so canCompact already sees a
    // history ending in a compaction when it may answer true again.
    recordCompaction(result, duzudevi::CompactionReason::requested);
    trackEvent(AnalyticsEvent::chatCompacted, {{QStringLiteral("reason"), QStringLiteral("requested")},
                                               {QStringLiteral("entry_count"), qsizetype(compaction.history.size())},
                                               {QStringLiteral("summary_length"), result.summary.size()}});
    endCompaction();
}

void ChatViewModel::failCompaction(const Compaction& compaction, const duzudevi::VidivError& error, bool cancelled)
{
    // The pick from the start of the run decides how the error is worded, even if the chat's model
    // was changed meanwhile.
    setTurnError(displayedError(error, compaction.pick));
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Compaction on request failed"),
                                   {{QStringLiteral("action"), QStringLiteral("compact_context")},
                                    {QStringLiteral("chat_id"), m_threadID},
                                    {QStringLiteral("error"), error.errorDescription()}});
    trackEvent(AnalyticsEvent::chatCompactionFailed,
               {{QStringLiteral("reason"), cancelled ? QStringLiteral("cancelled") : QStringLiteral("error")},
                {QStringLiteral("error"), error.errorDescription().left(200)},
                {QStringLiteral("provider"), duzudevi::enumToString(compaction.pick.provider)}});
    endCompaction();
}

void ChatViewModel::endCompaction()
{
    // Success and failure both end here. Emptying the log also removes the line compactContext put
    // there.
    setIsCompacting(false);
    m_activity.setProgressLog({});
}

void ChatViewModel::recordCompaction(const duzudevi::CompactionResult& result, duzudevi::CompactionReason reason)
{
    m_chat->append(duzudevi::ConversationEntry::compaction(result.summary, duzudevi::Date::now()));
    // Without a token count for the summary, the chat keeps its previous figure.
    if (result.summaryTokens)
        m_chat->updateContextTokens(*result.summaryTokens);
    // Outside a turn the log is left alone, because endCompaction clears it for a compaction on
    // request.
    if (!m_isProcessing)
        return;

    // The note takes the place of the line that said the compaction began.
    auto lines = m_activity.progressLog();
    const ToolActionLine note{QUuid::createUuid(), CompactionNotes::text(reason), ToolActionLine::Kind::toolCompleted,
                              false};
    // Searches from the end, so that with two such lines in the log the later one is replaced. If
    // none is found, the note is added at the end.
    const auto began = std::find_if(lines.rbegin(), lines.rend(),
                                    [](const ToolActionLine& line) { return line.text == compactingText(); });
    if (began != lines.rend())
        *began = note;
    else
        lines.push_back(note);
    m_activity.setProgressLog(std::move(lines));
    persistResumableState();
}

} // namespace vosk
