#include "Core/LocalRuns/LocalRuns.h"

namespace vosk::LocalRuns {

std::optional<duzudevi::Json> runAppDefinition(const QStringList&)
{
    return std::nullopt;
}

QCoro::Task<PackToolOutcome> runApp(duzudevi::AgentTool call, duzudevi::AgentScope, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::unknownTool(call.name);
}

void stopRunsInside(const QString&) { }

} // namespace vosk::LocalRuns
