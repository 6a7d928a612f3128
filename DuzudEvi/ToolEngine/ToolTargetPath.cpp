/*
 * Turns a tool's path text into the two paths a changing tool works with, and tells whether an
 * item holds a folder that must stay. Reach is judged on the acting path, after its parent's links
 * are resolved, and that same string is handed back to act on.
 */
#include "ToolEngine/ToolTargetPath.h"

#include "Foundation/Paths.h"
#include "ToolEngine/ToolFileWrites.h"
#include "ToolEngine/VidivToolManager.h"

namespace duzudevi::ToolTargetPath {

std::optional<Target> withinReach(const QString& pathText, const AgentScope& scope)
{
    const std::optional<QString> resolved = VidivToolManager::resolvePath(pathText, scope);
    if (!resolved)
        return std::nullopt;
    // The check is made again on the path the tool acts on, so both see the same folders.
    const std::optional<QString> acting = ToolFileWrites::actingPath(*resolved);
    // A linked parent can lead out of reach: with /p/out linking to /etc, /p/out/x acts on /etc/x,
    // so the scope must contain that path too.
    if (!acting || !scope.contains(*acting))
        return std::nullopt;
    return Target{*resolved, *acting};
}

bool holdsProtectedFolder(const QString& acting, const AgentScope& scope)
{
    QStringList protectedFolders{QStringLiteral("/")};
    if (const std::optional<QString> home = AgentScope::canonicalPath(Paths::homeFolder()))
        protectedFolders.append(*home);
    for (const QString& folder : scope.searchRoots()) {
        if (const std::optional<QString> canonical = scope.folderCanonicalPath(folder))
            protectedFolders.append(*canonical);
    }
    for (const QString& folder : protectedFolders) {
        // The acting path is the outer one here: with home at /home/u, /home is held back.
        if (Paths::contains(acting, folder))
            return true;
    }
    return false;
}

std::optional<QString> stringArgument(const Json& parameters, const char* key)
{
    if (!parameters.is_object())
        return std::nullopt;
    const auto argument = parameters.find(key);
    if (argument == parameters.end() || !argument->is_string())
        return std::nullopt;
    return QString::fromStdString(argument->get<std::string>());
}

} // namespace duzudevi::ToolTargetPath
