#include "Core/Packs/CapabilityPack.h"

#include "Core/Packs/FloorPack.h"
#include "Core/Packs/GamePack.h"
#include "Core/Packs/IOSAppPack.h"
#include "Core/Packs/RoadmapPack.h"
#include "Core/Packs/WebAppPack.h"

namespace vosk {

namespace {

using PackList = std::vector<std::shared_ptr<const CapabilityPack>>;

PackList makePacks()
{
    return {
        std::make_shared<FloorPack>(),
        std::make_shared<IOSAppPack>(),
        std::make_shared<WebAppPack>(),
        std::make_shared<GamePack>(),
        std::make_shared<RoadmapPack>(),
    };
}

std::vector<AgentDefinition> collectAgents()
{
    std::vector<AgentDefinition> agents;
    for (const auto& pack : CapabilityPack::all())
        agents.insert(agents.end(), pack->agents().begin(), pack->agents().end());
    return agents;
}

} // namespace

const PackList& CapabilityPack::all()
{
    static const PackList packs = makePacks();
    return packs;
}

std::shared_ptr<const CapabilityPack> CapabilityPack::packForRepoType(RepoType type)
{
    for (const auto& pack : all()) {
        if (pack->scope().repoType == type)
            return pack;
    }
    return nullptr;
}

std::shared_ptr<const CapabilityPack> CapabilityPack::packForTool(const QString& name)
{
    for (const auto& pack : all()) {
        if (pack->toolNames().contains(name))
            return pack;
    }
    return nullptr;
}

const QSet<QString>& CapabilityPack::allToolNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> collected;
        for (const auto& pack : all())
            collected.unite(pack->toolNames());
        return collected;
    }();
    return names;
}

const std::vector<AgentDefinition>& CapabilityPack::allAgents()
{
    static const std::vector<AgentDefinition> agents = collectAgents();
    return agents;
}

const QSet<QString>& CapabilityPack::agentToolNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> collected;
        for (const AgentDefinition& agent : allAgents()) {
            collected.insert(agent.toolName);
            collected.unite(agent.profile.runToolNames());
        }
        return collected;
    }();
    return names;
}

const AgentDefinition* CapabilityPack::agentForTool(const QString& name)
{
    for (const AgentDefinition& agent : allAgents()) {
        if (agent.toolName == name)
            return &agent;
    }
    return nullptr;
}

const AgentDefinition* CapabilityPack::agentForRunTool(const QString& name)
{
    for (const AgentDefinition& agent : allAgents()) {
        if (agent.profile.runToolNames().contains(name))
            return &agent;
    }
    return nullptr;
}

} // namespace vosk
