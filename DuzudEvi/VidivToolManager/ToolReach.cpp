/*
 * Asks the scope first for unlimited reach, then for a containing folder.
 */
#include "VidivToolManager/ToolReach.h"

namespace duzudevi {

bool isWithinToolReach(const QString& realPath, const AgentScope& scope)
{
    return scope.reachesEverywhere() || scope.folderContaining(realPath).has_value();
}

} // namespace duzudevi
