// What a call touches: the file claims it runs under, the files it changes,
// and the folders where no tool may change anything.
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/Paths.h"
#include "ToolEngine/AppStateFolders.h"
#include "ToolEngine/ToolFileWrites.h"
#include "ToolEngine/ToolTargetPath.h"
#include "ToolEngine/ToolTexts.h"
#include "ToolEngine/ToolWriteReach.h"

namespace duzudevi {

namespace {

// True only for a JSON boolean true. A missing key, parameters that are no object, or a text such
// as "true" all count as a move, which treats the source as changed too.
bool copies(const Json& parameters)
{
    const auto copy = parameters.is_object() ? parameters.find("copy") : parameters.end();
    return copy != parameters.end() && copy->is_boolean() && copy->get<bool>();
}

// The argument keys whose paths the call changes, in the order they are asked about.
std::vector<const char*> writtenKeys(ToolType type, const Json& parameters)
{
    // The list decides which paths the refusals and the outside-write question look at, so a new
    // tool that changes files needs a case here. With the default's empty list those checks find
    // nothing to judge.
    switch (type) {
    case ToolType::modifyFile:
    case ToolType::createFile:
    case ToolType::deleteFile:
    case ToolType::downloadFile:
        return {"file_path"};
    case ToolType::moveFile:
        // A copy leaves its source as it was, so only the destination is written. A move also
        // takes the source name away, so both ends are judged, the source first.
        if (copies(parameters))
            return {"destination_path"};
        return {"source_path", "destination_path"};
    default:
        return {};
    }
}

// The real path of what the call changes at a resolved path: modify_file
// writes through a final link, the other tools act on the name itself.
std::optional<QString> realWrittenPath(ToolType type, const QString& resolved)
{
    if (type == ToolType::modifyFile)
        return AgentScope::canonicalPath(resolved);
    return ToolFileWrites::actingPath(resolved);
}

// Each written argument as the model wrote it, with its resolved path.
std::vector<std::pair<QString, QString>> writtenArguments(ToolType type, const Json& parameters, const AgentScope& scope)
{
    // An argument that is missing or does not resolve is left out rather than reported. The checks
    // built on this list then pass over it, and it is left to the tool to answer for its own
    // parameters.
    std::vector<std::pair<QString, QString>> arguments;
    for (const char* key : writtenKeys(type, parameters)) {
        const std::optional<QString> argument = ToolTargetPath::stringArgument(parameters, key);
        const std::optional<QString> resolved = argument ? VidivToolManager::resolvePath(*argument, scope) : std::nullopt;
        if (resolved)
            arguments.emplace_back(*argument, *resolved);
    }
    return arguments;
}

} // namespace

// Gives one path or an empty list, so the lists for the two ends of a move can be joined without
// testing either of them.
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

// The claims dispatch takes before it runs the tool. No value means the tool runs without claims;
// download_file falls there too, although its path still goes through the refusals and the
// outside-write question.
std::optional<FileAccess> VidivToolManager::fileAccess(ToolType type, const Json& parameters,
                                                       const AgentScope& scope)
{
    switch (type) {
    case ToolType::readFile:
        return FileAccess::read(reachableURLs("file_path", parameters, scope));
    case ToolType::modifyFile:
    case ToolType::createFile:
    case ToolType::deleteFile:
        return FileAccess::write(reachableURLs("file_path", parameters, scope));
    case ToolType::moveFile:
        // The source of a copy is handed over apart from the written path, while a move puts both
        // its paths in the written list. This has to agree with writtenKeys, which asks copies the
        // same question.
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

// The paths are the ones the file system will really change, after links are followed as the tool
// would follow them. A target whose real path cannot be found is left out, so the result can be
// shorter than the list of arguments.
QStringList VidivToolManager::writeTargets(ToolType type, const Json& parameters, const AgentScope& scope)
{
    QStringList targets;
    for (const auto& [argument, resolved] : writtenArguments(type, parameters, scope)) {
        if (const std::optional<QString> written = realWrittenPath(type, resolved))
            targets.append(*written);
    }
    return targets;
}

// The folders the user has to allow before the call may run, in order of first appearance and
// without repeats. Moving /data/a.txt to /data/b.txt, with both outside the chat's folders, gives
// /data once, so one question is asked instead of two.
QStringList VidivToolManager::outsideWriteFolders(ToolType type, const Json& parameters, const AgentScope& scope)
{
    // The empty list means that no extra folder counts as allowed yet: only what the chat itself
    // reaches is skipped below.
    const ToolWriteReach chatFolders(scope, {});
    QStringList folders;
    for (const QString& target : writeTargets(type, parameters, scope)) {
        if (chatFolders.reaches(target))
            continue;
        const QString folder = Paths::parent(target);
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

// Judges the canonical path, so a link that leads into an app state folder is judged by where it
// leads, while the refusal quotes the path as the model wrote it. The first refused argument ends
// the check.
std::optional<QString> VidivToolManager::appStateRefusal(ToolType type, const Json& parameters,
                                                        const AgentScope& scope)
{
    const AppStateFolders appState(scope);
    for (const auto& [argument, resolved] : writtenArguments(type, parameters, scope)) {
        if (std::optional<QString> refusal = appState.refusal(AppStateFolders::canonicalOrSelf(resolved),
                                                              quotedToolPath(argument)))
            return refusal;
    }
    return std::nullopt;
}

// Tests both the resolved path and the path really changed, because a link can have a plain name
// and a protected target, or the other way round. Either one is enough to refuse.
std::optional<QString> VidivToolManager::protectedNameRefusal(ToolType type, const Json& parameters,
                                                             const AgentScope& scope)
{
    for (const auto& [argument, resolved] : writtenArguments(type, parameters, scope)) {
        if (std::optional<QString> refusal = ToolWriteReach::protectedNameRefusal(resolved, argument))
            return refusal;
        // Without a real path, the resolved name judged above is the only one there is to test.
        const std::optional<QString> written = realWrittenPath(type, resolved);
        if (std::optional<QString> refusal = written ? ToolWriteReach::protectedNameRefusal(*written, argument) : std::nullopt)
            return refusal;
    }
    return std::nullopt;
}

// The same judgement for a bare folder, with no tool call behind it. The folder is compared in
// canonical form but shown in standardized form.
std::optional<QString> VidivToolManager::appStateFolderRefusal(const QString& folder, const AgentScope& scope)
{
    if (AppStateFolders(scope).liesIn(AppStateFolders::canonicalOrSelf(folder)))
        return AppStateFolders::liesInRefusal(quotedToolPath(Paths::standardized(folder)));
    return std::nullopt;
}

} // namespace duzudevi
