/*
 * Holds the settings of one agent run and turns the host's prompt and tool list into those the run
 * uses. The constructor stores the settings, and the other methods derive fresh values from them
 * without changing the profile or their arguments. Building the tool list is the involved part:
 * host tools are filtered by name, the run's own are appended, and the cache marker is then placed
 * anew.
 */
#include "Agents/AgentProfile.h"

#include "Json/UntypedJson.h"

#include <algorithm>

namespace duzudevi {

namespace {

// The provider's prompt-cache marker on a tool definition.
constexpr const char* cacheControlKey = "cache_control";

bool carriesCacheMarker(const Json& definition)
{
    return definition.is_object() && definition.contains(cacheControlKey);
}

} // namespace

AgentProfile::AgentProfile(QString name, QString systemPrompt, std::optional<QSet<QString>> allowedToolNames,
                           ModelPolicy modelPolicy, qint64 maxRounds, SystemPromptMode systemPromptMode,
                           ToolDefinitions runTools)
    : m_name(std::move(name))
    , m_systemPrompt(std::move(systemPrompt))
    , m_allowedToolNames(std::move(allowedToolNames))
    , m_modelPolicy(std::move(modelPolicy))
    , m_maxRounds(std::max<qint64>(maxRounds, 1))
    , m_systemPromptMode(systemPromptMode)
    , m_runTools(std::move(runTools))
{
}

QString AgentProfile::systemPromptForHost(const QString& hostSystemPrompt) const
{
    switch (m_systemPromptMode) {
    case SystemPromptMode::own:
        return m_systemPrompt;
    case SystemPromptMode::hostThenOwn:
        // The blank line is added even when either text is empty.
        return hostSystemPrompt + QStringLiteral("\n\n") + m_systemPrompt;
    }
    // The switch covers both modes and has no default; a mode added without a case would land
    // here, which is undefined behaviour.
    Q_UNREACHABLE();
}

QSet<QString> AgentProfile::runToolNames() const
{
    QSet<QString> names;
    for (const Json& definition : m_runTools) {
        if (std::optional<QString> name = UntypedJson::stringMember(definition, "name"))
            names.insert(*name);
    }
    return names;
}

AgentProfile::ToolDefinitions AgentProfile::applied(const ToolDefinitions& hostTools) const
{
    // With no filter and no extra tools the host's list goes out untouched, its marker left where
    // it was. An allowed set that is present but empty doesn't stop here: it drops every host
    // tool.
    if (!m_allowedToolNames && m_runTools.empty())
        return hostTools;

    // Looked up before filtering, since the marked definition may itself be dropped. For example,
    // host tools a, b (marked) and c, with only a allowed and a run tool r, give a, r (marked).
    const bool hostCarriesCacheMarker = std::ranges::any_of(hostTools, carriesCacheMarker);

    ToolDefinitions offered;
    for (const Json& definition : hostTools) {
        if (!m_allowedToolNames) {
            offered.push_back(definition);
            continue;
        }
        const std::optional<QString> name = UntypedJson::stringMember(definition, "name");
        // Under a filter, a definition without a string name can't match and is left out.
        if (name && m_allowedToolNames->contains(*name))
            offered.push_back(definition);
    }
    offered.insert(offered.end(), m_runTools.begin(), m_runTools.end());

    // Providers cache the tool list up to the marked definition, so the one
    // marker belongs on the last definition actually sent.
    for (Json& definition : offered) {
        // Run tools lose their own markers here too, so if the host had none, none is sent.
        if (definition.is_object())
            definition.erase(cacheControlKey);
    }
    if (hostCarriesCacheMarker && !offered.empty() && offered.back().is_object())
        offered.back()[cacheControlKey] = Json{{"type", "ephemeral"}};
    return offered;
}

} // namespace duzudevi
