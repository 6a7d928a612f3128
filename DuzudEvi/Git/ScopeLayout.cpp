/*
 * Builds a flat list of repositories, the scope's root first and then its used folders, and
 * answers lookups from it. The order matters: rootIsRepository looks only at the first entry, and
 * isSingleRootRepository and enclosingRepository rely on its answer.
 */
#include "Git/ScopeLayout.h"

#include "Foundation/Paths.h"
#include "Git/GitManager.h"
#include "Storage/ProjectLayout.h"

namespace duzudevi {

ScopeLayout::ScopeLayout(const AgentScope& scope)
{
    // Without a root the list stays empty, even if the scope has used folders.
    if (!scope.root())
        return;
    addRepositories(*scope.root(), std::nullopt, scope.reachesEverywhere());
    for (const QString& folder : scope.usedFolders())
        addRepositories(folder, scope.usedFolderDisplayPath(folder), scope.reachesEverywhere());
}

void ScopeLayout::addRepositories(const QString& folder, const std::optional<QString>& label, bool reachesEverywhere)
{
    const ProjectLayout layout = ProjectLayout::detect(folder);
    if (layout.isRepository()) {
        m_repositories.push_back({label.value_or(QStringLiteral(".")), folder});
        return;
    }
    for (const QString& name : layout.repositories()) {
        // A repository "x" below the root is named "x"; below a used folder labelled "lib" it is
        // "lib/x".
        const QString path = label ? *label + u'/' + name : name;
        m_repositories.push_back({path, Paths::appending(folder, name)});
    }
    if (!layout.repositories().isEmpty() || !reachesEverywhere)
        return;

    // A folder inside a larger repository works in that repository.
    const std::optional<QString> enclosing = GitManager::repositoryRoot(folder);
    // Two folders inside one larger repository list it once; the comparison is by exact text.
    if (!enclosing || holdsRepositoryAt(*enclosing))
        return;
    // For the root the enclosing repository becomes "."; for a used folder it goes by its own
    // path, not by the folder's label.
    m_repositories.push_back({label ? *enclosing : QStringLiteral("."), *enclosing});
}

bool ScopeLayout::holdsRepositoryAt(const QString& folder) const
{
    for (const Repository& repository : m_repositories) {
        if (repository.url == folder)
            return true;
    }
    return false;
}

QStringList ScopeLayout::repositoryPaths() const
{
    QStringList paths;
    for (const Repository& repository : m_repositories)
        paths.append(repository.path);
    return paths;
}

bool ScopeLayout::rootIsRepository() const
{
    return !m_repositories.empty() && m_repositories.front().path == u".";
}

bool ScopeLayout::isSingleRootRepository() const
{
    return m_repositories.size() == 1 && rootIsRepository();
}

std::optional<QString> ScopeLayout::enclosingRepository(const std::optional<QString>& root) const
{
    if (!root || !rootIsRepository())
        return std::nullopt;
    // rootIsRepository has already ruled out an empty list, so front() is valid here.
    const QString& top = m_repositories.front().url;
    if (Paths::standardized(top) == Paths::standardized(*root))
        return std::nullopt;
    return top;
}

std::optional<ScopeLayout::Repository> ScopeLayout::repository(const QString& name) const
{
    const QString wanted = normalizedRepositoryName(name);
    // A full exact pass comes first, so with "Lib" and "lib" both listed, "lib" finds the second;
    // "LIB" finds whichever is listed first.
    for (const Repository& repository : m_repositories) {
        if (repository.path == wanted)
            return repository;
    }
    for (const Repository& repository : m_repositories) {
        if (repository.path.compare(wanted, Qt::CaseInsensitive) == 0)
            return repository;
    }
    return std::nullopt;
}

QString ScopeLayout::normalizedRepositoryName(const QString& name)
{
    QString normalized = name.trimmed();
    while (normalized.startsWith(u"./"))
        normalized.remove(0, 2);
    // " ././a// " becomes "a", and "./" becomes empty and then "."; the size check leaves a lone
    // "/" as it is.
    while (normalized.size() >= 2 && normalized.endsWith(u'/'))
        normalized.chop(1);
    return normalized.isEmpty() ? QStringLiteral(".") : normalized;
}

} // namespace duzudevi
