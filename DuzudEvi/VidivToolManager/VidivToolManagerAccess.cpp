// What a call touches: the file claims it runs under, the files it changes,
// and the folders where no tool may change anything.
#include "VidivToolManager/VidivToolManager.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Settings/UserDefaults.h"
#include "VidivToolManager/ToolTargetPath.h"
#include "VidivToolManager/ToolTexts.h"

namespace duzudevi {

namespace {

// Counts only a JSON true as a copy: the text "true", the number 1 or parameters that are no
// object leave the call a move, whose source is then treated as changed too.
bool copies(const Json& parameters)
{
    const auto copy = parameters.is_object() ? parameters.find("copy") : parameters.end();
    return copy != parameters.end() && copy->is_boolean() && copy->get<bool>();
}

// The argument keys whose paths the call changes, in the order they are asked about.
std::vector<const char*> writtenKeys(ToolType type, const Json& parameters)
{
    switch (type) {
    case ToolType::modifyFile:
    case ToolType::createFile:
    case ToolType::deleteFile:
    case ToolType::downloadFile:
        return {"file_path"};
    case ToolType::moveFile:
        if (copies(parameters))
            return {"destination_path"};
        // A move takes the source away, so both ends count as changed, while a copy leaves its
        // source as it was.
        return {"source_path", "destination_path"};
    default:
        return {};
    }
}

QString canonicalOrSelf(const QString& path)
{
    // Falls back to the standardized path when there is no canonical one, so that the containment
    // tests below have a path to compare.
    return AgentScope::canonicalPath(Paths::standardized(path)).value_or(Paths::standardized(path));
}

// The application's data apart from the projects in it, and its settings.
QStringList appStateFolders()
{
    QStringList folders;
    if (const std::optional<QString> data = Vidiv::appDirectory())
        folders.append(canonicalOrSelf(*data));
    // The folder around the settings file is protected, not just the file itself.
    folders.append(canonicalOrSelf(Paths::parent(UserDefaults::defaultFilePath())));
    return folders;
}

// Folders inside the application's data that the tools may change.
QStringList toolFoldersInAppState(const AgentScope& scope)
{
    QStringList folders;
    if (const std::optional<QString> projects = Vidiv::userProjectsDirectory())
        folders.append(canonicalOrSelf(*projects));
    if (scope.scratchpad())
        folders.append(canonicalOrSelf(*scope.scratchpad()));
    return folders;
}

// An empty folder list contains nothing, so the answer is then false.
bool isWithinAny(const QString& path, const QStringList& folders)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&path](const QString& folder) { return Paths::contains(folder, path); });
}

// An allowed folder wins over a protected one around it. With /data protected and /data/projects
// allowed, /data/projects/a.txt may be changed and /data/state.db may not.
bool liesInAppState(const QString& target, const QStringList& protectedFolders, const QStringList& allowedFolders)
{
    return isWithinAny(target, protectedFolders) && !isWithinAny(target, allowedFolders);
}

QString liesInAppStateRefusal(const QString& shownPath)
{
    return quotedToolPath(shownPath)
        + QStringLiteral(" lies in the app's own data, which no tool changes, so nothing was changed.");
}

} // namespace

// Yields one resolved path or an empty list, when the argument is absent or out of reach. The list
// form lets callers join the paths of several arguments with plus; a path that is dropped here is
// not reported.
QStringList VidivToolManager::reachableURLs(const char* key, const Json& parameters, const AgentScope& scope)
{
    const std::optional<QString> argument = ToolTargetPath::stringArgument(parameters, key);
    if (!argument)
        return {};
    const std::optional<QString> resolved = resolvePath(*argument, scope);
    if (!resolved)
        return {};
    return {*resolved};
}

std::optional<FileAccess> VidivToolManager::fileAccess(ToolType type, const Json& parameters,
                                                       const AgentScope& scope)
{
    // The claims follow what each tool does to its paths: a move writes both ends, while a copy
    // passes its source apart from the written destination. Searches and listings name no path and
    // take a scan claim.
    switch (type) {
    case ToolType::readFile:
        return FileAccess::read(reachableURLs("file_path", parameters, scope));
    case ToolType::modifyFile:
    case ToolType::createFile:
    case ToolType::deleteFile:
        return FileAccess::write(reachableURLs("file_path", parameters, scope));
    case ToolType::moveFile:
        if (copies(parameters))
            return FileAccess::write(reachableURLs("destination_path", parameters, scope),
                                     reachableURLs("source_path", parameters, scope));
        return FileAccess::write(reachableURLs("source_path", parameters, scope)
                                 + reachableURLs("destination_path", parameters, scope));
    case ToolType::searchFiles:
    case ToolType::listFiles:
        return FileAccess::scan();
    default:
        return std::nullopt;
    }
}

// Out-of-reach arguments drop out silently, so a move with an unreachable source lists its
// destination alone.
QStringList VidivToolManager::writeTargets(ToolType type, const Json& parameters, const AgentScope& scope)
{
    QStringList targets;
    for (const char* key : writtenKeys(type, parameters))
        targets += reachableURLs(key, parameters, scope);
    return targets;
}

// Collects the parent folders of those write targets that lie in none of the scope's folders. Each
// folder appears once, in target order: moving /x/a to /x/b, both outside, gives just /x.
QStringList VidivToolManager::outsideWriteFolders(ToolType type, const Json& parameters, const AgentScope& scope)
{
    QStringList folders;
    for (const QString& target : writeTargets(type, parameters, scope)) {
        if (scope.folderContaining(target))
            continue;
        const QString folder = Paths::standardized(Paths::parent(target));
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

std::optional<QString> VidivToolManager::appStateRefusal(ToolType type, const Json& parameters,
                                                        const AgentScope& scope)
{
    // Both lists hold canonical paths where there are any, and the target below gets the same
    // treatment; comparing mixed forms could miss a folder.
    const QStringList protectedFolders = appStateFolders();
    const QStringList allowedFolders = toolFoldersInAppState(scope);
    for (const char* key : writtenKeys(type, parameters)) {
        const std::optional<QString> argument = ToolTargetPath::stringArgument(parameters, key);
        const std::optional<QString> resolved = argument ? resolvePath(*argument, scope) : std::nullopt;
        // A path that resolves to nothing is no matter for this check; the next key is still
        // looked at.
        if (!resolved)
            continue;
        const QString target = canonicalOrSelf(*resolved);
        // The containment is tested in the other direction first, since deleting or moving a
        // folder takes everything in it along: with the data in /home/app/data, the target
        // /home/app is refused. The allowed folders do not soften this test.
        const bool holdsAppState = std::any_of(protectedFolders.begin(), protectedFolders.end(),
                                               [&target](const QString& folder) {
                                                   return Paths::contains(target, folder);
                                               });
        if (holdsAppState)
            return quotedToolPath(*argument)
                + QStringLiteral(" holds the app's own data, which no tool changes, so nothing was changed.");
        if (liesInAppState(target, protectedFolders, allowedFolders))
            return liesInAppStateRefusal(*argument);
    }
    return std::nullopt;
}

// Tests just whether the folder lies inside the app's data; a folder that holds the data, which
// appStateRefusal turns down, gets no refusal here.
std::optional<QString> VidivToolManager::appStateFolderRefusal(const QString& folder, const AgentScope& scope)
{
    if (liesInAppState(canonicalOrSelf(folder), appStateFolders(), toolFoldersInAppState(scope)))
        return liesInAppStateRefusal(Paths::standardized(folder));
    return std::nullopt;
}

} // namespace duzudevi
