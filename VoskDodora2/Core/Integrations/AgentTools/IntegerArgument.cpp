#include "Core/Integrations/AgentTools/IntegerArgument.h"

#include "Core/Shell/ShellToolArguments.h"
#include "ToolEngine/VidivToolManager.h"

namespace vosk::IntegrationTools {

// The agent's other tools read their integer arguments by the same rules.
std::optional<qint64> integerArgument(const duzudevi::Json* value)
{
    return value ? duzudevi::VidivToolManager::integerArgument(*value) : std::nullopt;
}

std::optional<qint64> integerArgument(const duzudevi::Json& parameters, const char* key)
{
    return integerArgument(ShellSessions::argument(parameters, key));
}

} // namespace vosk::IntegrationTools
