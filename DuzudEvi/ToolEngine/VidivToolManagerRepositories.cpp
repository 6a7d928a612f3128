/*
 * Picks the folder a git tool works on, from the optional repository argument and the repositories
 * the chat reaches. chooseRepository requires a project root, then goes by the name or, without
 * one, falls back to the repository at the root or to the root folder itself. It returns a path or
 * throws ToolRepositoryError with the text of the refusal, and it does not pick among separate
 * repositories inside the project. For git_init a name may also stand for a folder that is no
 * repository yet.
 */
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/Paths.h"
#include "ToolEngine/ToolRepositoryError.h"

#include <QFileInfo>
#include <QStringList>

namespace duzudevi {

namespace {

QString joinedPaths(const std::vector<ScopeLayout::Repository>& repositories)
{
    QStringList paths;
    for (const ScopeLayout::Repository& repository : repositories)
        paths.append(repository.path);
    return paths.join(QStringLiteral(", "));
}

// A work tree's ".git" file counts as much as a ".git" folder, and so does a link.
bool holdsGitEntry(const QString& folder)
{
    const QFileInfo entry(folder + QStringLiteral("/.git"));
    // QFileInfo::exists follows links and is false for one whose target is gone, so isSymLink is
    // needed to count a dangling .git link.
    return entry.exists() || entry.isSymLink();
}

// git_init may make a repository of one of the chat's own folders, or of a
// folder directly inside one, as long as that folder is not one already.
bool mayInitialize(const QString& folder, const AgentScope& scope)
{
    if (!scope.isInProjectFolder(folder))
        return false;
    if (scope.isScopeFolder(folder))
        return !holdsGitEntry(folder);
    // For a folder inside, the .git looked for is the parent's, so that no repository is nested in
    // another. With a chat folder /p that has no .git, /p/a passes; /p/a/b does not, because /p/a
    // is not a chat folder.
    const QString parent = Paths::parent(folder);
    return scope.isScopeFolder(parent) && !holdsGitEntry(parent);
}

QString chosenByName(const QString& name, const AgentScope& scope, const ScopeLayout& layout, bool forInit)
{
    // Known repositories come first for git_init too, so naming one returns it without asking
    // mayInitialize.
    if (const std::optional<ScopeLayout::Repository> found = layout.repository(name))
        return found->url;
    const QString sentence = VidivToolManager::reachedRepositoriesSentence(layout.repositories());
    if (forInit) {
        const std::optional<QString> folder = scope.resolve(name);
        if (folder && mayInitialize(*folder, scope))
            return *folder;
        throw ToolRepositoryError(QStringLiteral("git_init makes a repository of one of the folders this chat reaches, "
                                                 "or of a folder directly inside one that is not a repository itself. '")
                                  + name + QStringLiteral("' is neither. ") + sentence);
    }
    throw ToolRepositoryError(QStringLiteral("This chat reaches no repository '") + name + QStringLiteral("'. ")
                              + sentence);
}

QString chosenWithoutName(const AgentScope& scope, const ScopeLayout& layout, bool forInit)
{
    const std::vector<ScopeLayout::Repository>& repositories = layout.repositories();
    // Only the first entry is tested, so this relies on the layout listing the root repository
    // first. Further down the list, "." would count as a separate repository below and end in the
    // refusal.
    if (!repositories.empty() && repositories.front().path == QStringLiteral("."))
        return repositories.front().url;
    std::vector<ScopeLayout::Repository> inProject;
    for (const ScopeLayout::Repository& repository : repositories) {
        // Paths that start with "../" lie outside the project root and do not stand in the way.
        // With "libs/a" and "../shared" the refusal names only "libs/a"; with "../shared" alone
        // the root is returned.
        if (!repository.path.startsWith(QStringLiteral("../")))
            inProject.push_back(repository);
    }
    if (inProject.empty())
        return *scope.root();
    throw ToolRepositoryError(VidivToolManager::separateRepositoriesRefusal(inProject, forInit));
}

} // namespace

std::optional<QString> VidivToolManager::repositoryArgument(const Json& parameters)
{
    // The end iterator stands for parameters that are no object as well as for a missing key, so
    // one test covers both. A value that is not a string counts as absent, not as an error.
    const auto argument = parameters.is_object() ? parameters.find("repository") : parameters.end();
    if (argument == parameters.end() || !argument->is_string())
        return std::nullopt;
    const QString name = ScopeLayout::normalizedRepositoryName(QString::fromStdString(argument->get<std::string>()));
    // Naming the root is the same as naming nothing, so "." takes the path of chosenWithoutName.
    if (name == QStringLiteral("."))
        return std::nullopt;
    return name;
}

QString VidivToolManager::chooseRepository(const Json& parameters, const AgentScope& scope, bool forInit)
{
    // This has to come first, because chosenWithoutName dereferences the root without a test of
    // its own.
    if (!scope.root())
        throw ToolRepositoryError(AgentScope::projectRequiredMessage);
    const ScopeLayout layout(scope);
    if (const std::optional<QString> name = repositoryArgument(parameters))
        return chosenByName(*name, scope, layout, forInit);
    return chosenWithoutName(scope, layout, forInit);
}

QString VidivToolManager::reachedRepositoriesSentence(const std::vector<ScopeLayout::Repository>& repositories)
{
    if (repositories.empty())
        return QStringLiteral("It reaches no repositories yet.");
    return QStringLiteral("The repositories it reaches: ") + joinedPaths(repositories) + QStringLiteral(".");
}

QString VidivToolManager::separateRepositoriesRefusal(const std::vector<ScopeLayout::Repository>& repositories,
                                                      bool forInit)
{
    const QString paths = joinedPaths(repositories);
    if (forInit)
        return QStringLiteral("The project's folder holds the repositories ") + paths
            + QStringLiteral(". A repository at its root would contain them, so pass repository: the folder to "
                             "create the new one in, new or existing.");
    return QStringLiteral("The project's folder holds separate git repositories (") + paths
        + QStringLiteral("), so pass repository with the one to use, by its path from the project root.");
}

} // namespace duzudevi
