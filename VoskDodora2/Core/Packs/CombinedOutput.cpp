#include "Core/Packs/CapabilityPack.h"

#include "Core/Packs/SharedTool.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/Prompts/HostedPrompts.h"

namespace vosk {

namespace {

void appendSharedTools(PackOutput& combined)
{
    for (const SharedTool tool : allSharedTools) {
        const QStringList repositories = SharedTools::requestedRepositories(tool, combined.sharedTools);
        if (repositories.isEmpty())
            continue;
        for (duzudevi::Json& definition : SharedTools::definitions(tool, repositories))
            combined.tools.push_back(std::move(definition));
        if (tool != SharedTool::runCheck)
            continue;
        // The preview section comes once for every request that brings it.
        for (const SharedToolRequest& request : combined.sharedTools) {
            if (request.tool == SharedTool::runCheck && request.bringsPromptSection && !request.repositories.isEmpty())
                combined.promptSections.append(HostedPrompts::currentText(PromptBlock::websitePreviewMac));
        }
    }
}

void appendAgentTools(PackOutput& combined)
{
    for (const AgentDefinition& agent : combined.agents) {
        combined.tools.push_back({{"name", agent.toolName},
                                  {"description", agent.toolDescription},
                                  {"input_schema",
                                   {{"type", "object"},
                                    {"properties", agent.briefProperties},
                                    {"required", duzudevi::encodeJson(agent.requiredBriefFields)}}}});
        if (agent.promptBlock)
            combined.promptSections.append(HostedPrompts::currentText(*agent.promptBlock));
    }
}

} // namespace

PackOutput CapabilityPack::combinedOutput(const ProjectProbe& probe)
{
    PackOutput combined;
    for (const auto& pack : all()) {
        if (pack->scope().isAlways()) {
            combined.append(pack->output({}, probe));
            continue;
        }
        const std::vector<RepositoryProbe> repositories = probe.repositoryProbes(*pack->scope().repoType);
        if (!repositories.empty())
            combined.append(pack->output(repositories, probe));
    }
    appendSharedTools(combined);
    appendAgentTools(combined);
    if (!combined.skills.empty()) {
        if (std::optional<duzudevi::Json> loadSkill = SharedTools::loadSkillDefinition(combined.skills))
            combined.tools.push_back(std::move(*loadSkill));
    }
    return combined;
}

} // namespace vosk
