#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Core/Packs/PackOutput.h"
#include "Core/Packs/PackScope.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Core/RunConfiguration/RepoType.h"
#include "Storage/AgentScope.h"
#include "Core/SubAgents/AgentDefinition.h"
#include "Core/Templates/TemplateFile.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace vosk {

struct ProjectProbe;
struct RepositoryProbe;

// One group of application tools, prompt sections, skills and sub-agents
// offered for a kind of repository (or for every chat). Every pack is one
// shared instance kept for the life of the process; its scope, tool names and
// agents never change, so they are read from any thread without locks.
class CapabilityPack {
public:
    virtual ~CapabilityPack() = default;

    virtual PackScope scope() const = 0;
    // The tools the pack runs itself.
    virtual const QSet<QString>& toolNames() const = 0;
    virtual const std::vector<AgentDefinition>& agents() const;
    // The file of the repository's icon, if the pack knows one.
    virtual std::optional<QString> iconURL(const RepositoryProbe& repository) const;
    // The files of a new project made from the pack's template, if it has one.
    virtual std::optional<QList<TemplateFile>> projectTemplate(const QString& projectName) const;

    // What the pack offers for the repositories it applies to (none for a
    // pack that applies to every chat) within the whole probe.
    virtual PackOutput output(const std::vector<RepositoryProbe>& repositories, const ProjectProbe& probe) const = 0;
    // Runs one of the pack's calls for the chat's scope; a name the pack does
    // not own answers "Unknown tool <name>.". The token is cancelled when the
    // person stops the call; the tool ends in its own way.
    virtual QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                             duzudevi::CancellationToken cancellation) const = 0;
    // While running a present-tense line ending in "...", when finished the past tense.
    virtual std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished) const = 0;

    // The pack list, in the fixed order every lookup and the combined output follow.
    static const std::vector<std::shared_ptr<const CapabilityPack>>& all();
    // Never a pack that applies to every chat.
    static std::shared_ptr<const CapabilityPack> packForRepoType(RepoType type);
    static std::shared_ptr<const CapabilityPack> packForTool(const QString& name);
    static const QSet<QString>& allToolNames();
    static const std::vector<AgentDefinition>& allAgents();
    // Every sub-agent's tool name and the names of its profile's run tools.
    static const QSet<QString>& agentToolNames();
    static const AgentDefinition* agentForTool(const QString& name);
    static const AgentDefinition* agentForRunTool(const QString& name);
    // Everything the packs that apply to the probe offer a chat.
    static PackOutput combinedOutput(const ProjectProbe& probe);
};

} // namespace vosk
