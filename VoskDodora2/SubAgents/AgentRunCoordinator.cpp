/*
 * Answers sub-agent calls and supplies the lookups and records around them, all as free functions
 * that keep no state of their own. Both coroutines complete without suspending and use only the
 * call's name, so the definition and the cancellation token have no effect on the result.
 */
#include "SubAgents/AgentRunCoordinator.h"

#include "Packs/CapabilityPack.h"

#include "Conversation/ChatModel.h"
#include "Storage/ChatStore.h"

namespace vosk::AgentRunCoordinator {

QCoro::Task<PackToolOutcome> run(AgentDefinition, duzudevi::AgentTool call, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::unknownTool(call.name);
}

QCoro::Task<PackToolOutcome> runTool(AgentDefinition, duzudevi::AgentTool call, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::unknownTool(call.name);
}

std::optional<AgentDefinition> definition(const QString& agentName)
{
    for (const AgentDefinition& agent : CapabilityPack::allAgents()) {
        if (agent.profile.name() == agentName)
            return agent;
    }
    return std::nullopt;
}

QString statusLine(const AgentDefinition& definition, const duzudevi::AgentTool& call, bool completed)
{
    // The definition may come without a title function. The title is then empty, and a running
    // call reads "<name>: ...".
    const QString title = definition.title ? definition.title(call.parameters) : QString();
    if (completed)
        return definition.profile.name() + QStringLiteral(" finished: ") + title;
    return definition.profile.name() + QStringLiteral(": ") + title + QStringLiteral("...");
}

void recordCompaction(const duzudevi::CompactionResult& result, const QString& runThreadID)
{
    const std::shared_ptr<duzudevi::ChatModel> model = duzudevi::ChatStore::shared().model(runThreadID);
    if (!model)
        return;
    const std::optional<duzudevi::ResumableChatRequest>& request = model->resumableChatRequest();
    // Entries are appended in order, so the stretch has to go in ahead of the summary. Without a
    // stored request or a checkpoint in it, the summary is written alone.
    if (request && request->checkpoint) {
        duzudevi::ProviderConversationContext stretch;
        stretch.version = 2;
        stretch.transcriptData = request->checkpoint->messagesData;
        model->append(duzudevi::ConversationEntry::agentResponse({}, duzudevi::Date::now(), stretch));
    }
    model->append(duzudevi::ConversationEntry::compaction(result.summary, duzudevi::Date::now()));
}

} // namespace vosk::AgentRunCoordinator
