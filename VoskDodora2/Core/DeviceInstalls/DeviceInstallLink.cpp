#include "Core/BuildMachines/DeviceInstallLink.h"

namespace vosk::DeviceInstallLink {

std::optional<duzudevi::Json> definition(const QStringList&)
{
    return std::nullopt;
}

QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope, duzudevi::CancellationToken)
{
    co_return PackToolOutcome::unknownTool(call.name);
}

} // namespace vosk::DeviceInstallLink
