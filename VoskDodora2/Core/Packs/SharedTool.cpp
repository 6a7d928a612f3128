/*
 * Gathers the tools that several packs share behind one set of functions. Packs state their wishes
 * as requests; requestedRepositories collects the keys for one tool, and definitions turns them
 * into schemas. Calls are later routed by name, with the haptics library last in line for both
 * running and progress lines.
 */
#include "Core/Packs/SharedTool.h"

#include "Core/ApiKeys/ApiKeyTools.h"
#include "Core/Haptics/HapticTools.h"
#include "Core/LocalRuns/RunAppTool.h"
#include "Core/Packs/SharedToolRequest.h"
#include "Core/Packs/LoadSkillTool.h"

namespace vosk::SharedTools {

namespace {

// An absent definition adds nothing, so the list never holds an empty entry for a tool that is not
// offered.
void appendPresent(std::vector<duzudevi::Json>& definitions, std::optional<duzudevi::Json> definition)
{
    if (definition)
        definitions.push_back(std::move(*definition));
}

} // namespace

QStringList requestedRepositories(SharedTool tool, const std::vector<SharedToolRequest>& requests)
{
    QStringList repositories;
    // Requests for haptics [a, b], run check [c] and haptics [b] give [a, b, b] for haptics.
    for (const SharedToolRequest& request : requests) {
        if (request.tool == tool)
            repositories += request.repositories;
    }
    return repositories;
}

std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished)
{
    if (call.name == u"load_skill") {
        const QString skill = call.parameters.is_object() && call.parameters.contains("skill_id")
                && call.parameters["skill_id"].is_string()
            ? QString::fromStdString(call.parameters["skill_id"].get<std::string>())
            : QStringLiteral("requested");
        // Without a usable skill_id the line reads "Reading the requested skill...".
        return finished ? "Read the " + skill + " skill" : "Reading the " + skill + " skill...";
    }
    if (call.name == u"run_app")
        return finished ? QStringLiteral("Ran the app") : QStringLiteral("Running the app...");
    // None here means the call is not an API-key tool's, and the haptics library is asked next.
    if (std::optional<QString> line = ApiKeyTools::progressLine(call, finished))
        return line;
    return GameHapticLibrary::statusLine(call, finished);
}

const QSet<QString>& hapticsToolNames()
{
    return GameHapticLibrary::toolNames();
}

std::vector<duzudevi::Json> definitions(SharedTool tool, const QStringList& repositories)
{
    std::vector<duzudevi::Json> definitions;
    switch (tool) {
    case SharedTool::haptics:
        return GameHapticLibrary::definitions(repositories);
    case SharedTool::runCheck:
        appendPresent(definitions, RunAppTool::definition(repositories));
        break;
    case SharedTool::apiKeys:
        appendPresent(definitions, ApiKeyTools::registerDefinition(repositories));
        appendPresent(definitions, ApiKeyTools::listDefinition(repositories));
        break;
    }
    return definitions;
}

std::optional<duzudevi::Json> loadSkillDefinition(const std::vector<Skill>& skills)
{
    // Without skills the tool is left out altogether, since its enum would have no id to choose.
    if (skills.empty())
        return std::nullopt;
    return LoadSkillTool::definition(skills);
}

// Call, scope and token are taken by value so that they live in the coroutine across its
// suspensions; each branch that awaits moves them on as their last use.
QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation)
{
    if (call.name == LoadSkillTool::name) {
        const LoadSkillTool::Result loaded = LoadSkillTool::run(call.parameters, scope);
        co_return PackToolOutcome::plain(loaded.success, loaded.text);
    }
    if (call.name == u"run_app")
        co_return co_await RunAppTool::runInApplication(std::move(call), std::move(scope), std::move(cancellation));
    if (ApiKeyTools::toolNames().contains(call.name))
        co_return co_await ApiKeyTools::execute(std::move(call), std::move(scope), std::move(cancellation));
    // Every name not matched above ends here, so a new shared tool needs its branch before this
    // line.
    co_return GameHapticLibrary::run(call, scope);
}

} // namespace vosk::SharedTools
