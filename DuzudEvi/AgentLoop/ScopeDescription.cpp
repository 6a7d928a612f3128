/*
 * Composes the English text that tells the model which folders it can reach and how to name them
 * in tool calls. description() takes one of two paths: without a root, a text about the missing
 * project; with one, rootDescription() followed by scratchpadSentence(). Whether the scope reaches
 * everywhere then decides between full paths and the shorter ../ and scratchpad prefixes.
 * projectContextText() adds the project's own texts and masks the joined result. No layout is kept
 * here between calls, so the text follows the folders as they change.
 */
#include "AgentLoop/ScopeDescription.h"

#include "Foundation/Paths.h"
#include "Git/ScopeLayout.h"
#include "Logging/SecretValues.h"
#include "Storage/ProjectLayout.h"

#include <QStringList>

namespace duzudevi::ScopeDescription {

namespace {

const QString commaSeparator = QStringLiteral(", ");
// Carries the line feed that ends each text without a root, so it has to stay the last part of
// them.
const QString howAChatGetsAProject = QStringLiteral("The app's section on projects says how a chat gets one.\n");

// The repositories directly inside a folder that is not one itself.
QStringList repositoriesInside(const QString& folder)
{
    // A folder that is itself a repository gives an empty list, which the callers take as nothing
    // to say about separate repositories.
    const ProjectLayout layout = ProjectLayout::detect(folder);
    return layout.isRepository() ? QStringList() : layout.repositories();
}

QString descriptionWithoutRoot(const AgentScope& scope)
{
    const auto& scratchpad = scope.scratchpad();
    // Tested before the scratchpad, because file tools that reach everywhere work even without
    // one. In the other order, such a chat would be told that no file tool can do anything.
    if (scope.reachesEverywhere()) {
        const QString scratchpadPart = scratchpad
                                           ? QStringLiteral(" Relative paths go to the chat's scratchpad, ")
                                                 + Paths::standardized(*scratchpad)
                                                 + QStringLiteral(": a folder of its own outside every project, for "
                                                                  "scratch work.")
                                           : QString();
        return QStringLiteral("This chat is not in a project yet, so no git tool can do anything until it is. The "
                              "file tools reach every file on this computer by its path, absolute or from ~.")
               + scratchpadPart + QLatin1Char(' ') + howAChatGetsAProject;
    }
    if (!scratchpad) {
        return QStringLiteral(
                   "This chat is not in a project yet, so no file or git tool can do anything until it is. ")
               + howAChatGetsAProject;
    }
    // Here the scratchpad is named by its prefix, not by its place on the disk as in the branch
    // that reaches everywhere.
    return QStringLiteral("This chat is not in a project yet, so no git tool can do anything until it is, and the "
                          "file tools reach only the chat's scratchpad, ")
           + AgentScope::scratchpadPrefix
           + QStringLiteral(": a folder of its own outside every project, where relative paths go too. ")
           + howAChatGetsAProject;
}

} // namespace

QString description(const AgentScope& scope)
{
    // The text without a root already covers the scratchpad, so scratchpadSentence() is not added
    // to it.
    if (!scope.root())
        return descriptionWithoutRoot(scope);
    return rootDescription(scope) + scratchpadSentence(scope);
}

QString rootDescription(const AgentScope& scope)
{
    if (!scope.root())
        return {};
    const QString root = Paths::standardized(*scope.root());
    const QString everywhere = scope.reachesEverywhere() ? everywhereRootSentence(scope) : QString();
    // Both parts can be empty: a root that is a repository, in a scope that does not reach
    // everywhere and uses no other folders, gets no text at all.
    if (scope.usedFolders().isEmpty())
        return everywhere + repositoriesSentence(root);

    QString text = everywhere + QStringLiteral("This chat's project folder is the root.");
    // repositoriesSentence() is not used here because it ends with the advice to pass a
    // repository. With used folders that advice comes once, at the end, with the repositories of
    // the whole scope.
    if (const QStringList rootRepositories = repositoriesInside(root); !rootRepositories.isEmpty()) {
        text += QStringLiteral(" Its top-level folders ") + rootRepositories.join(commaSeparator)
                + QStringLiteral(" are separate git repositories.");
    }
    text += scope.reachesEverywhere()
                ? QStringLiteral(" It also uses the folders of other projects, by their paths: ")
                : QStringLiteral(" It also uses the folders of other projects, reached through ../: ");
    // Two labels may read "../api (a git repository), ../docs (a folder, not a git repository)".
    QStringList labels;
    for (const QString& folder : scope.usedFolders())
        labels.append(usedFolderLabel(folder, scope.reachesEverywhere()));
    text += labels.join(commaSeparator) + QLatin1Char('.');
    if (const QStringList repositories = ScopeLayout(scope).repositoryPaths(); !repositories.isEmpty()) {
        text += QStringLiteral(" Pass repository to git and GitHub tools: ") + repositories.join(commaSeparator)
                + QLatin1Char('.');
    }
    return text + QLatin1Char('\n');
}

QString everywhereRootSentence(const AgentScope& scope)
{
    if (!scope.root())
        return {};
    const QString root = Paths::standardized(*scope.root());
    QString enclosing;
    // Needed when the project folder lies below a repository's root: the git tools then take paths
    // relative to the repository, while the file tools start at the project folder. If
    // relativeInside gives "web", the text says "where it is web/"; if it gives none, the full
    // root path stands there.
    if (const auto repository = ScopeLayout(scope).enclosingRepository(scope.root())) {
        const QString repositoryPath = Paths::standardized(*repository);
        enclosing = QStringLiteral(" The folder is part of the git repository ") + repositoryPath
                    + QStringLiteral(", where it is ") + Paths::relativeInside(repositoryPath, root).value_or(root)
                    + QStringLiteral("/: the git and GitHub tools work on that repository when no repository is "
                                     "named, their paths relative to its root.");
    }
    return QStringLiteral("This chat's project folder, the root, is ") + root
           + QStringLiteral(". Relative paths start there; the file tools reach any other file on this computer by "
                            "its path, absolute or from ~.")
           + enclosing + QLatin1Char('\n');
}

// The wording "not a repository itself" holds because repositoriesInside() returns nothing for a
// repository, and an empty list ends the function first.
QString repositoriesSentence(const QString& root)
{
    const QStringList repositories = repositoriesInside(root);
    if (repositories.isEmpty())
        return {};
    return QStringLiteral("The project's folder is not a repository itself. These top-level folders are separate git "
                          "repositories: ")
           + repositories.join(commaSeparator) + QStringLiteral(". Pass repository to git and GitHub tools.\n");
}

QString usedFolderLabel(const QString& folder, bool reachesEverywhere)
{
    const QString path = Paths::standardized(folder);
    // The short form uses the last path component alone: /home/u/api becomes ../api, or stays
    // /home/u/api when the scope reaches everywhere.
    const QString name = reachesEverywhere ? path : QStringLiteral("../") + Paths::lastComponent(path);
    const ProjectLayout layout = ProjectLayout::detect(path);
    if (layout.isRepository())
        return name + QStringLiteral(" (a git repository)");
    if (!layout.repositories().isEmpty()) {
        return name + QStringLiteral(" (a folder holding the git repositories ")
               + layout.repositories().join(commaSeparator) + QLatin1Char(')');
    }
    return name + QStringLiteral(" (a folder, not a git repository)");
}

QString scratchpadSentence(const AgentScope& scope)
{
    if (!scope.scratchpad())
        return {};
    // The same place serves twice below, so the announced folder and the pattern for its files
    // agree.
    const QString place =
        scope.reachesEverywhere() ? Paths::standardized(*scope.scratchpad()) : AgentScope::scratchpadPrefix;
    return QStringLiteral("The chat also has a scratchpad, ") + place
           + QStringLiteral(": a folder of its own outside every project, for what is not part of the project, such "
                            "as scripts to run and notes. The file tools name its files ")
           + place + QStringLiteral("/<path>.\n");
}

QString projectContextText(const AgentScope& scope, const ProjectContextManager& projectContext)
{
    const QString scopeText = description(scope);
    // Without a root there are no project texts to add, and the description goes out alone.
    if (!scope.root())
        return scopeText;
    QStringList texts;
    for (const QString& text : {scopeText, projectContext.projectInstructions(scope), projectContext.fileTree(scope),
                                projectContext.projectContext(scope)}) {
        // The description can be empty as well, so it passes the same test. Texts are tested
        // trimmed but added unchanged: "a" with its own line feed, joined to "b", leaves a blank
        // line between them.
        if (!text.trimmed().isEmpty())
            texts.append(text);
    }
    // The project's files reach the model here as a tool's answer would:
    // with every secret the app holds masked.
    return SecretValues::masked(texts.join(QLatin1Char('\n')));
}

} // namespace duzudevi::ScopeDescription
