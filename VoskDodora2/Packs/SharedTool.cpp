/*
 * Routes the tools that several packs share to their owners: run_app goes to LocalRuns and the
 * API-key tools go to ApiKeyTools, for definitions and calls alike. Haptics and load_skill yield
 * no definition here, and run has no branch of its own for them. Progress lines are settled by
 * tool name, with the first match winning.
 */
#include "Packs/SharedTool.h"

#include "ApiKeys/ApiKeyTools.h"
#include "LocalRuns/LocalRuns.h"
#include "Packs/SharedToolRequest.h"

namespace vosk::SharedTools {

namespace {

void appendPresent(std::vector<duzudevi::Json>& definitions, std::optional<duzudevi::Json> definition)
{
    // An owner may offer nothing; an empty optional then adds no entry.
    if (definition)
        definitions.push_back(std::move(*definition));
}

// The haptics tools and load_skill are served by their own owners once they
// are part of the application; until then neither is offered.
std::vector<duzudevi::Json> hapticsDefinitions(const QStringList&)
{
    return {};
}

std::optional<QString> hapticsStatusLine(const duzudevi::AgentTool&, bool)
{
    return std::nullopt;
}

} // namespace

QStringList requestedRepositories(SharedTool tool, const std::vector<SharedToolRequest>& requests)
{
    QStringList repositories;
    for (const SharedToolRequest& request : requests) {
        if (request.tool == tool)
            repositories += request.repositories;
    }
    return repositories;
}

std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished)
{
    if (call.name == u"load_skill") {
        // The tests run left to right, so skill_id is read only from an object that holds it as a
        // string. With "testing" an unfinished call gives "Reading the testing skill..."; with a
        // missing or numeric id it gives "Reading the requested skill...".
        const QString skill = call.parameters.is_object() && call.parameters.contains("skill_id")
                && call.parameters["skill_id"].is_string()
            ? QString::fromStdString(call.parameters["skill_id"].get<std::string>())
            : QStringLiteral("requested");
        return finished ? "Read the " + skill + " skill" : "Reading the " + skill + " skill...";
    }
    if (call.name == u"run_app")
        return finished ? QStringLiteral("Ran the app") : QStringLiteral("Running the app...");
    // An empty answer here passes the call on to the haptics line, which is empty too.
    if (std::optional<QString> line = ApiKeyTools::progressLine(call, finished))
        return line;
    return hapticsStatusLine(call, finished);
}

const QSet<QString>& hapticsToolNames()
{
    // Built once on first use, so the returned reference stays valid for later callers.
    static const QSet<QString> names{QStringLiteral("list_haptics"), QStringLiteral("set_haptic"),
                                     QStringLiteral("remove_haptic")};
    return names;
}

std::vector<duzudevi::Json> definitions(SharedTool tool, const QStringList& repositories)
{
    std::vector<duzudevi::Json> definitions;
    switch (tool) {
    case SharedTool::haptics:
        return hapticsDefinitions(repositories);
    case SharedTool::runCheck:
        appendPresent(definitions, LocalRuns::runAppDefinition(repositories));
        break;
    case SharedTool::apiKeys:
        // This group can add up to two definitions, register before list; either may be absent on
        // its own.
        appendPresent(definitions, ApiKeyTools::registerDefinition(repositories));
        appendPresent(definitions, ApiKeyTools::listDefinition(repositories));
        break;
    }
    return definitions;
}

std::optional<duzudevi::Json> loadSkillDefinition(const std::vector<Skill>&)
{
    return std::nullopt;
}

QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                 duzudevi::CancellationToken cancellation)
{
    // The name is compared before call is moved into the owner's task; after that move call must
    // not be read.
    if (call.name == u"run_app")
        co_return co_await LocalRuns::runApp(std::move(call), std::move(scope), std::move(cancellation));
    if (ApiKeyTools::toolNames().contains(call.name))
        co_return co_await ApiKeyTools::execute(std::move(call), std::move(scope), std::move(cancellation));
    co_return PackToolOutcome::unknownTool(call.name);
}

} // namespace vosk::SharedTools
