#include "Core/Packs/FloorPack.h"

#include "Core/Browser/BrowseTool.h"

#include "Core/Packs/SetRepoType.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/ProjectTools/ProjectTools.h"
#include "Core/Prompts/HostedPrompts.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/Shell/ShellSessions.h"

namespace vosk {

namespace {

const QString setRepoTypeName = QStringLiteral("set_repo_type");

bool isShellTool(const QString& name)
{
    return ShellSessions::shellToolNames().contains(name);
}

QStringList repositoryKeys(const duzudevi::AgentScope& scope)
{
    QStringList keys;
    for (const ScopedRepository& repository : ScopedRepository::all(scope))
        keys.append(repository.key);
    return keys;
}

} // namespace

const QSet<QString>& FloorPack::toolNames() const
{
    static const QSet<QString> names = [] {
        QSet<QString> all = ProjectTools::toolNames();
        all.insert(setRepoTypeName);
        all.unite(ShellSessions::shellToolNames());
        return all;
    }();
    return names;
}

PackOutput FloorPack::output(const std::vector<RepositoryProbe>&, const ProjectProbe& probe) const
{
    PackOutput output;
    output.tools.push_back(SetRepoType::definition(repositoryKeys(probe.scope)));
    for (const duzudevi::Json& definition : ProjectTools::toolDefinitions())
        output.tools.push_back(definition);
    output.tools.push_back(ShellSessions::bashDefinition());
    output.tools.push_back(ShellSessions::backgroundProcessDefinition());
    for (const PromptBlock block : {PromptBlock::aboutMac, PromptBlock::projectsMac, PromptBlock::chatFileLinks,
                                    PromptBlock::shell})
        output.promptSections.append(HostedPrompts::currentText(block));
    if (BrowseTool::installed())
        output.agents = agents();
    return output;
}

const std::vector<AgentDefinition>& FloorPack::agents() const
{
    static const std::vector<AgentDefinition> agents{AgentDefinition::webInspector()};
    return agents;
}

QCoro::Task<PackToolOutcome> FloorPack::run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                            duzudevi::CancellationToken cancellation) const
{
    if (call.name == setRepoTypeName) {
        const SetRepoType::Answer answer = SetRepoType::run(call.parameters, scope);
        co_return PackToolOutcome::plain(answer.success, answer.message);
    }
    if (isShellTool(call.name))
        co_return co_await ShellSessions::runShellTool(std::move(call), std::move(scope), std::move(cancellation));
    // Everything else is the project tools' to answer, an unknown name included.
    co_return co_await ProjectTools::execute(std::move(call), std::move(scope), std::move(cancellation));
}

std::optional<QString> FloorPack::statusLine(const duzudevi::AgentTool& call, bool finished) const
{
    if (call.name == setRepoTypeName)
        return SetRepoType::statusLine(call, finished);
    if (isShellTool(call.name))
        return ShellSessions::statusLine(call, finished);
    return ProjectTools::progressLine(call, finished);
}

} // namespace vosk
