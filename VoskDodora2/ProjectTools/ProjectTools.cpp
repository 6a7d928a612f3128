/*
 * Gives empty answers throughout: no definitions, no progress line, and an unknown-tool outcome
 * that carries the call's own name.
 */
#include "ProjectTools/ProjectTools.h"

namespace vosk::ProjectTools {

std::vector<duzudevi::Json> definitions()
{
    return {};
}

QCoro::Task<PackToolOutcome> execute(duzudevi::AgentTool call, duzudevi::AgentScope, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::unknownTool(call.name);
}

std::optional<QString> progressLine(const duzudevi::AgentTool&, bool)
{
    return std::nullopt;
}

} // namespace vosk::ProjectTools
