/*
 * Gives the fixed answers for the two API key tools: their names are known, while definitions and
 * progress lines are empty.
 */
#include "ApiKeys/ApiKeyTools.h"

namespace vosk::ApiKeyTools {

const QSet<QString>& toolNames()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QSet<QString> names{QStringLiteral("set_api_key"), QStringLiteral("list_api_keys")};
    return names;
}

std::optional<duzudevi::Json> registerDefinition(const QStringList&)
{
    return std::nullopt;
}

std::optional<duzudevi::Json> listDefinition(const QStringList&)
{
    return std::nullopt;
}

std::optional<QString> progressLine(const duzudevi::AgentTool&, bool)
{
    return std::nullopt;
}

QCoro::Task<PackToolOutcome> execute(duzudevi::AgentTool call, duzudevi::AgentScope, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::unknownTool(call.name);
}

} // namespace vosk::ApiKeyTools
