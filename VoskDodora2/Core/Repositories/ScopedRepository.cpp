/*
 * Turns the folders of a scope or a project into a list of git repositories, each under the key by
 * which a tool call names it. Folder entries are gathered first, from the disk for a scope or from
 * stored layouts for a project, and make then gives them keys by position. resolve builds that
 * list, looks up the requested key and throws a ToolFailure listing the choices when nothing
 * matches. The display methods work backwards from the form of the key.
 */
#include "Core/Repositories/ScopedRepository.h"

#include "Foundation/Paths.h"
#include "Git/GitManager.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Git/ScopeLayout.h"

#include <QFileInfo>

namespace vosk {

namespace {

using duzudevi::Paths::appending;
using duzudevi::Paths::lastComponent;

// For /work/lib at position 1 this gives "../lib", or "/work/lib" when the scope reaches
// everywhere. Position 0 has no prefix, so its repositories get bare keys.
std::optional<QString> keyPrefix(const QString& folder, qsizetype position, bool reachesEverywhere)
{
    if (position == 0)
        return std::nullopt;
    if (reachesEverywhere)
        return duzudevi::Paths::standardized(folder);
    return QStringLiteral("../") + lastComponent(folder);
}

void addFolderRepositories(std::vector<ScopedRepository>& repositories, const ScopedRepository::FolderEntry& entry,
                           const std::optional<QString>& prefix)
{
    // Folders inside one larger repository must not list it twice, so a URL already added is
    // skipped. For a used folder the key is the enclosing repository's own path, whatever the
    // prefix, while owner stays the folder itself.
    if (entry.enclosingRepository) {
        for (const ScopedRepository& added : repositories) {
            if (added.url == *entry.enclosingRepository)
                return;
        }
        const QString key = prefix ? *entry.enclosingRepository : QStringLiteral(".");
        repositories.push_back({key, *entry.enclosingRepository, entry.folder, QStringLiteral(".")});
        return;
    }
    if (entry.layout.isRepository()) {
        repositories.push_back({prefix.value_or(QStringLiteral(".")), entry.folder, entry.folder, QStringLiteral(".")});
        return;
    }
    // A plain folder gives one entry for each repository inside it: prefix "../lib" and name
    // "core" make "../lib/core", and without a prefix just "core".
    for (const QString& name : entry.layout.repositories()) {
        const QString key = prefix ? *prefix + u'/' + name : name;
        repositories.push_back({key, appending(entry.folder, name), entry.folder, name});
    }
}

std::vector<ScopedRepository::FolderEntry> folderEntries(const duzudevi::AgentScope& scope)
{
    // Without a root the used folders stand alone, the first in the root's place.
    const QStringList folders = scope.root() ? scope.projectFolders() : scope.usedFolders();
    std::vector<ScopedRepository::FolderEntry> entries;
    for (const QString& folder : folders) {
        const duzudevi::ProjectLayout layout = duzudevi::ProjectLayout::detect(folder);
        std::optional<QString> enclosing;
        // The search for an enclosing repository is made only for a folder that neither is nor
        // holds one, and only in a scope that may reach outside its folders.
        if (scope.reachesEverywhere() && !layout.isRepository() && layout.repositories().isEmpty())
            enclosing = duzudevi::GitManager::repositoryRoot(folder);
        entries.push_back({folder, layout, enclosing});
    }
    return entries;
}

// The keys must run parallel to repositories, since an index found in one is used in the other.
// All keys are tried exactly before case is ignored, so "Lib" and "lib" can stand side by side.
const ScopedRepository* findKey(const std::vector<ScopedRepository>& repositories, const QStringList& keys,
                                const QString& wanted)
{
    for (qsizetype index = 0; index < keys.size(); ++index) {
        if (keys[index] == wanted)
            return &repositories[size_t(index)];
    }
    for (qsizetype index = 0; index < keys.size(); ++index) {
        if (keys[index].compare(wanted, Qt::CaseInsensitive) == 0)
            return &repositories[size_t(index)];
    }
    return nullptr;
}

QStringList keysOf(const std::vector<ScopedRepository>& repositories)
{
    QStringList keys;
    for (const ScopedRepository& repository : repositories)
        keys.append(repository.key);
    return keys;
}

QString requestedKey(const duzudevi::Json& parameters)
{
    // A missing or non-string value counts as ".", so it means the project folder itself rather
    // than an error.
    if (parameters.is_object()) {
        const auto value = parameters.find("repository");
        if (value != parameters.end() && value->is_string())
            return duzudevi::ScopeLayout::normalizedRepositoryName(QString::fromStdString(value->get<std::string>()));
    }
    return QStringLiteral(".");
}

// Must throw on every path, because resolve ends with this call and has no return after it.
[[noreturn]] void refuseMissing(const QString& wanted, const QStringList& keys, const QString& verb)
{
    const QString joined = keys.join(QStringLiteral(", "));
    if (wanted != u".")
        throw ToolFailure(wanted + " is not one of the repositories this chat reaches ("
                          + (keys.isEmpty() ? QStringLiteral("none") : joined) + ").");
    if (!keys.isEmpty())
        throw ToolFailure("The project's folder is not a repository itself: pass repository, one of the "
                          "repositories this chat reaches ("
                          + joined + "). A plain folder cannot be " + verb + ".");
    throw ToolFailure("This chat reaches no git repository, so nothing can be " + verb + ".");
}

} // namespace

// The first entry must be the root's, or the folder standing in for it, as position alone decides
// who gets the unprefixed keys.
std::vector<ScopedRepository> ScopedRepository::make(const std::vector<FolderEntry>& entries, bool reachesEverywhere)
{
    std::vector<ScopedRepository> repositories;
    for (qsizetype position = 0; position < qsizetype(entries.size()); ++position) {
        const FolderEntry& entry = entries[size_t(position)];
        addFolderRepositories(repositories, entry, keyPrefix(entry.folder, position, reachesEverywhere));
    }
    return repositories;
}

std::vector<ScopedRepository> ScopedRepository::all(const duzudevi::AgentScope& scope)
{
    return make(folderEntries(scope), scope.reachesEverywhere());
}

std::vector<ScopedRepository> ScopedRepository::ofProject(const duzudevi::ProjectModel& project,
                                                        const duzudevi::ProjectsManager& manager)
{
    return ofProject(project, manager.usedProjects(project), manager.projectsAnywhere());
}

std::vector<ScopedRepository> ScopedRepository::ofProject(
    const duzudevi::ProjectModel& project, const std::vector<std::shared_ptr<duzudevi::ProjectModel>>& usedProjects,
    bool projectsAnywhere)
{
    const std::optional<QString> url = project.url();
    if (!url)
        return {};
    // A later project at the same folder replaces an earlier one.
    std::map<QString, FolderEntry> kept;
    QStringList usedFolders;
    for (const auto& used : usedProjects) {
        if (const std::optional<QString> folder = used->url()) {
            kept.insert_or_assign(duzudevi::Paths::standardized(*folder),
                                  FolderEntry{*folder, used->layout(), used->enclosingRepository()});
            usedFolders.append(*folder);
        }
    }
    // The scope supplies the used folders to list and their order. Each is matched to its stored
    // layout by standardized path, the form kept is keyed by, and one without a match is left out.
    const duzudevi::AgentScope scope(*url, usedFolders, std::nullopt, projectsAnywhere);
    std::vector<FolderEntry> entries{{*url, project.layout(), project.enclosingRepository()}};
    for (const QString& folder : scope.usedFolders()) {
        if (const auto entry = kept.find(duzudevi::Paths::standardized(folder)); entry != kept.end())
            entries.push_back(entry->second);
    }
    return make(entries, scope.reachesEverywhere());
}

ScopedRepository ScopedRepository::resolve(const duzudevi::Json& parameters, const duzudevi::AgentScope& scope,
                                           const QString& verb)
{
    if (!scope.root())
        throw ToolFailure(duzudevi::AgentScope::projectRequiredMessage);
    const std::vector<FolderEntry> entries = folderEntries(scope);
    const std::vector<ScopedRepository> repositories = make(entries, scope.reachesEverywhere());
    const QStringList keys = keysOf(repositories);
    const QString wanted = requestedKey(parameters);
    if (const ScopedRepository* found = findKey(repositories, keys, wanted))
        return *found;
    if (scope.reachesEverywhere()) {
        // The same repositories under the keys the probes and pack schemas use.
        const QStringList relativeKeys = keysOf(make(entries, false));
        // Both lists come from the same entries, and the flag changes keys but not which
        // repositories are added or their order, so an index into relativeKeys also fits
        // repositories. "../lib" thus finds the repository whose key is "/work/lib", and the
        // result keeps that absolute key.
        if (const ScopedRepository* found = findKey(repositories, relativeKeys, wanted))
            return *found;
    }
    refuseMissing(wanted, keys, verb);
}

QString ScopedRepository::relativePath(const QString& path, const duzudevi::AgentScope& scope, bool mustExist)
{
    const std::optional<QString> resolved = scope.resolve(path);
    // A missing root is reported before an unreachable path, since a message about the project
    // root would mislead without one.
    if (!resolved || !scope.contains(*resolved)) {
        if (!scope.root())
            throw ToolFailure(duzudevi::AgentScope::projectRequiredMessage);
        throw ToolFailure(path + " is outside what this chat can reach. Paths are relative to the project root.");
    }
    if (mustExist && !QFileInfo::exists(*resolved))
        throw ToolFailure(path + " does not exist. Paths are relative to the project root.");
    const QString shown = scope.displayPath(*resolved);
    return shown == u"." ? QString() : shown;
}

QString ScopedRepository::displayName() const
{
    if (key == u".")
        return lastComponent(url);
    // An absolute key is shortened through its owner: owner /work/lib with ownerKey "core" shows
    // as "lib/core". For an enclosing repository this names the used folder, not the repository's
    // own folder.
    if (key.startsWith(u'/'))
        return ownerKey == u"." ? lastComponent(owner) : lastComponent(owner) + u'/' + ownerKey;
    if (key.startsWith(QStringLiteral("../")))
        return key.mid(3);
    return key;
}

QString ScopedRepository::displayPath() const
{
    // Gives "../lib/core" for the key "/work/lib/core", the same form a scope with narrower reach
    // uses as the key.
    if (key.startsWith(u'/'))
        return QStringLiteral("../") + displayName();
    return key;
}

} // namespace vosk
