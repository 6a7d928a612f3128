#include "Shell/ShellSessions.h"

namespace vosk::ShellSessions {

std::optional<duzudevi::Json> bashDefinition()
{
    return std::nullopt;
}

std::optional<duzudevi::Json> backgroundProcessDefinition()
{
    return std::nullopt;
}

std::optional<QString> statusLine(const duzudevi::AgentTool&, bool)
{
    return std::nullopt;
}

QCoro::Task<PackToolOutcome> runShellTool(duzudevi::AgentTool call, duzudevi::AgentScope, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::unknownTool(call.name);
}

} // namespace vosk::ShellSessions
