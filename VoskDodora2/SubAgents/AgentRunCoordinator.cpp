#include "SubAgents/AgentRunCoordinator.h"

#include "Packs/CapabilityPack.h"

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
    const QString title = definition.title ? definition.title(call.parameters) : QString();
    if (completed)
        return definition.profile.name() + QStringLiteral(" finished: ") + title;
    return definition.profile.name() + QStringLiteral(": ") + title + QStringLiteral("...");
}

} // namespace vosk::AgentRunCoordinator
