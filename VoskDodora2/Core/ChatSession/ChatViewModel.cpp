/*
 * Publishes the chat's state to its observers, finds its project, and prepares its analytics and
 * error texts. The setters store their value before they signal, so a directly connected slot
 * reads the new state. A streamed answer goes to the turn activity on every update, while this
 * model signals only when the answer's slot changes. Events pass through trackEvent(), which adds
 * the source of the prompt texts before it chooses the project's capture or the general one.
 */
#include "Core/ChatSession/ChatViewModel.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Accounts/PremiumSubscription.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/ChatSession/AgentFailureTexts.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Core/Prompts/HostedPrompts.h"
#include "Storage/ChatStore.h"

namespace vosk {

namespace {

bool carriesTurnPromptSource(AnalyticsEvent event)
{
    return event == AnalyticsEvent::chatCompleted || event == AnalyticsEvent::chatFailed
        || event == AnalyticsEvent::chatPaused;
}

void addPromptSource(QVariantMap& properties, const PromptSource& source)
{
    if (source.stamp) {
        properties.insert(QStringLiteral("prompt_source"), QStringLiteral("server"));
        properties.insert(QStringLiteral("prompt_stamp"), *source.stamp);
    } else {
        properties.insert(QStringLiteral("prompt_source"), QStringLiteral("built_in"));
    }
}

} // namespace

PromptSource ChatViewModel::promptSourceInUse()
{
    // One snapshot serves both the check and the stamp, so the two cannot come from different
    // sets.
    const auto set = HostedPrompts::snapshot();
    return {set ? std::optional(set->stamp) : std::nullopt};
}

// The chat must not be null, since its id is read here. That works because m_chat is declared
// before m_threadID and is therefore initialized first.
ChatViewModel::ChatViewModel(std::shared_ptr<duzudevi::ChatModel> chat, Clock clock, QObject* parent)
    : QObject(parent)
    , m_chat(std::move(chat))
    , m_clock(std::move(clock))
    , m_threadID(m_chat->id())
    , m_thinkingSubtitle([this](const QString& text) {
        // The run is looked up when a subtitle arrives, so one that comes while no run is active
        // is dropped.
        if (m_activeRunID)
            AgentBackgroundTasks::shared().updateSubtitle(*m_activeRunID, text);
    })
{
}

void ChatViewModel::setIsProcessing(bool value)
{
    m_isProcessing = value;
    emit isProcessingChanged();
}

void ChatViewModel::setIsCompacting(bool value)
{
    m_isCompacting = value;
    emit isCompactingChanged();
}

void ChatViewModel::setAgentRound(int value)
{
    m_agentRound = value;
    emit agentRoundChanged();
}

void ChatViewModel::setTurnError(std::optional<duzudevi::VidivError> error)
{
    m_turnError = std::move(error);
    emit turnErrorChanged();
}

void ChatViewModel::setPendingAttachments(std::vector<ChatAttachment> attachments)
{
    m_pendingAttachments = std::move(attachments);
    emit pendingAttachmentsChanged();
}

void ChatViewModel::setWorkingRoadmapItemID(std::optional<QString> id)
{
    m_workingRoadmapItemID = std::move(id);
    emit workingRoadmapItemIDChanged();
}

void ChatViewModel::setFinishedRoadmapItem(std::optional<RoadmapItem> item)
{
    m_finishedRoadmapItem = std::move(item);
    emit finishedRoadmapItemChanged();
}

void ChatViewModel::setPendingSteers(std::vector<ChatSteer> steers)
{
    m_pendingSteers = std::move(steers);
    emit pendingSteersChanged();
}

void ChatViewModel::setLoopTime(LoopTime loopTime)
{
    // Both values are replaced before either signal, so a slot on the first one already sees the
    // new completed seconds.
    m_loopTime = std::move(loopTime);
    emit currentLoopSegmentStartChanged();
    emit completedLoopDurationChanged();
}

bool ChatViewModel::chatHasHistory() const
{
    if (m_chat->isReadingHistory())
        return duzudevi::ChatStore::shared().hasContent(m_threadID);
    return m_chat->hasConversationHistory();
}

std::shared_ptr<duzudevi::ProjectModel> ChatViewModel::project() const
{
    const auto projectID = m_chat->projectID();
    auto* manager = ChatLookup::projectsManager();
    if (!projectID || !manager)
        return nullptr;
    return manager->project(*projectID);
}

void ChatViewModel::trackEvent(AnalyticsEvent event, QVariantMap properties)
{
    // Events that end a turn report the texts pinned for that turn, even if another hosted set is
    // in use by then. Without a pinned source they report the one in use now, as a submission
    // does.
    if (carriesTurnPromptSource(event))
        addPromptSource(properties, m_turnPrompt.value_or(promptSourceInUse()));
    else if (event == AnalyticsEvent::chatSubmitted)
        addPromptSource(properties, promptSourceInUse());

    if (const auto found = project())
        ProductAnalyticsManager::captureProject(event, *found, std::move(properties));
    else
        ProductAnalyticsManager::capture(event, properties);
}

void ChatViewModel::setResponseStream(ChatResponseStream stream)
{
    // The slot is copied out before the stream is moved from. An answer at entry 4 that grows by
    // many updates signals once when it appears and once more when it becomes complete; a stream
    // without a response clears the slot, which also signals if one was set.
    std::optional<ChatResponseStream::Slot> slot;
    if (stream.response)
        slot = ChatResponseStream::Slot{stream.response->entryIndex, stream.response->isComplete};
    m_activity.setResponseStream(std::move(stream));
    if (slot == m_responseSlot)
        return;
    m_responseSlot = slot;
    emit responseSlotChanged();
}

// The choice is resolved to a concrete model before the text is built. The two limit messages are
// passed as functions, so they are fetched only when the text needs them.
duzudevi::VidivError ChatViewModel::displayedError(const duzudevi::VidivError& error,
                                                   const duzudevi::ModelChoice& choice) const
{
    return AgentFailureTexts::displayError(
        error, choice.provider, duzudevi::AIProviderSettings::resolvedModel(choice.provider, choice.model),
        {[](const QString& modelID) { return FreeSips::shared().limitMessage(modelID); },
         [] { return PremiumSubscription::shared().outOfCreditsMessage(); }});
}

} // namespace vosk
