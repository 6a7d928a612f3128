/*
 * Turns an integration tool call into one line of chat text, in a running or a finished wording.
 * actionLine chooses the wording by the call's name; a call that carries a connected service's
 * tool goes on to toolLine, which looks the name up in the store for the integration's name and
 * the tool's title. Nothing is kept between calls: whatever a line needs from the store is read
 * when that line is built.
 */
#include "Core/Integrations/AgentTools/IntegrationActionLine.h"

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/Integrations/AgentTools/IntegrationVerbs.h"
#include "Core/Integrations/AgentTools/MetaToolDefinitions.h"
#include "Core/Integrations/Offers/AddIntegration.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Integrations/IntegrationStore.h"

namespace vosk::IntegrationTools {

namespace {

// The dots are added here, so callers pass the running text without them: "Listing X's tools"
// comes out as "Listing X's tools...".
QString line(bool finished, const QString& finishedText, const QString& runningText)
{
    return finished ? finishedText : runningText + QStringLiteral("...");
}

// The name of the first stored integration with exactly that slug, switched
// off or not.
std::optional<QString> integrationNamed(const QString& slug, duzudevi::IntegrationStore& store)
{
    // The name leaves the lock as a string of its own, so nothing that belongs to the store is
    // used after the lock is released.
    return store.withLock([&](duzudevi::IntegrationStore::Locked& locked) -> std::optional<QString> {
        for (const duzudevi::Integration& integration : locked.integrations()) {
            if (integration.slug == slug)
                return integration.name;
        }
        return std::nullopt;
    });
}

// A query wins over an "integration" argument when both are given. With neither, or with a slug
// the store does not hold, the finished line reads "Listed an integration's tools".
QString searchLine(const duzudevi::Json& parameters, bool finished, duzudevi::IntegrationStore& store)
{
    if (const std::optional<QString> query = ShellSessions::trimmedStringArgument(parameters, "query")) {
        const QString quoted = QStringLiteral("“") + *query + QStringLiteral("”");
        return line(finished, QStringLiteral("Searched integrations for ") + quoted,
                    QStringLiteral("Searching integrations for ") + quoted);
    }
    const std::optional<QString> slug = ShellSessions::trimmedStringArgument(parameters, "integration");
    const std::optional<QString> name = slug ? integrationNamed(*slug, store) : std::nullopt;
    const QString subject = name.value_or(QStringLiteral("an integration"));
    return line(finished, QStringLiteral("Listed ") + subject + QStringLiteral("'s tools"),
                QStringLiteral("Listing ") + subject + QStringLiteral("'s tools"));
}

} // namespace

std::optional<QString> actionLine(const duzudevi::AgentTool& call, bool finished, duzudevi::IntegrationStore& store)
{
    if (call.name == searchToolName || call.name == loadingSearchName)
        return searchLine(call.parameters, finished, store);
    if (call.name == callToolName) {
        if (const std::optional<QString> tool = ShellSessions::trimmedStringArgument(call.parameters, "tool"))
            return toolLine(*tool, finished, store);
        return line(finished, QStringLiteral("Called an integration's tool"),
                    QStringLiteral("Calling an integration's tool"));
    }
    if (call.name == readOutputToolName) {
        return line(finished, QStringLiteral("Read an integration's output"),
                    QStringLiteral("Reading an integration's output"));
    }
    if (call.name == addIntegrationToolName)
        return addIntegrationLine(call.parameters, finished);
    // Tested after the fixed tool names, so those keep their own wording. What is left with a
    // double underscore is taken as a direct call of a service's tool, slug first.
    if (call.name.contains(u"__"))
        return toolLine(call.name, finished, store);
    return std::nullopt;
}

QString toolLine(const QString& agentFacingName, bool finished, duzudevi::IntegrationStore& store)
{
    const std::optional<ResolvedTool> resolved = resolve(agentFacingName, store);
    if (!resolved)
        return line(finished, QStringLiteral("Called ") + agentFacingName, QStringLiteral("Calling ") + agentFacingName);
    // line() is not used here, so the tense and the running dots are left to verbPhrase.
    return resolved->integration.name + QStringLiteral(": ") + verbPhrase(resolved->tool.displayTitle(), finished);
}

} // namespace vosk::IntegrationTools
