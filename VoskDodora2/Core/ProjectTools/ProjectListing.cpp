/*
 * Builds the list_projects answer as text, one line for each project in the list's order. The
 * calling chat's project is looked up once, and its id and used ids decide the mark at the end of
 * each line. A chat outside a project still gets the whole list, with a closing sentence that says
 * so.
 */
#include "Core/ProjectTools/ProjectListing.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Core/ProjectTools/ProjectTools.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Core/RunConfiguration/RepoTypeTitle.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include <QSet>
#include <QStringList>

namespace vosk::ProjectTools {

namespace {

using duzudevi::ProjectModel;

// A folder that is no repository itself may still lie in one, and then names it. For a repository,
// the saved type under "." is that of the project folder itself; types saved under other names
// belong to repositories inside it and are not shown.
QString folderKind(const ProjectModel& project)
{
    if (!project.layout().isRepository()) {
        if (const std::optional<QString>& enclosing = project.enclosingRepository())
            return QStringLiteral("folder inside the git repository ") + *enclosing;
        return QStringLiteral("plain folder");
    }
    QString kind = QStringLiteral("git repository");
    if (const std::optional<QString> folder = project.url()) {
        const QMap<QString, RepoType> types = RunConfigurationStore::repoTypes(*folder);
        if (const auto own = types.constFind(QStringLiteral(".")); own != types.constEnd())
            kind += QStringLiteral(", ") + repoTypeTitle(*own);
    }
    return kind;
}

// One mark at most: the chat's own project wins over a used one.
QString relationMark(const ProjectModel& project, const ProjectModel* chatProject, const QSet<QString>& used)
{
    if (chatProject && project.id() == chatProject->id())
        return QStringLiteral(". This chat's project.");
    if (used.contains(project.id()))
        return QStringLiteral(". Used by this chat's project, by its path.");
    return QStringLiteral(".");
}

// A missing folder ends the line early: its kind could not be read, and its relation to the chat
// is left out too. A present one reads like "- Shop (/work/Shop): plain folder. This chat's
// project."
QString projectLine(const ProjectModel& project, const ProjectModel* chatProject, const QSet<QString>& used)
{
    QString line = QStringLiteral("- ") + project.name() + QStringLiteral(" (") + project.path() + QStringLiteral("): ");
    if (!project.folderExists())
        return line + QStringLiteral("its folder is missing (moved or deleted outside the app).");
    return line + folderKind(project) + relationMark(project, chatProject, used);
}

} // namespace

PackToolOutcome listProjects(const QString& chatID)
{
    const duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
    // No manager and no projects are different answers: the first says the projects are
    // unavailable, the second is a success with a sentence of its own.
    if (!manager)
        return projectsUnavailable();
    const duzudevi::ProjectsManager::ProjectList& projects = manager->projects();
    if (projects.empty())
        return PackToolOutcome::plain(true, QStringLiteral("There are no projects on this computer yet."));

    const std::shared_ptr<ProjectModel> chatProject = ChatLookup::project(chatID);
    // Stays empty for a chat outside a project, so no line gets a mark.
    QSet<QString> used;
    if (chatProject)
        used = QSet<QString>(chatProject->usedProjectIDs().begin(), chatProject->usedProjectIDs().end());

    QStringList lines{QStringLiteral("Projects on this computer (") + QString::number(projects.size())
                      + QStringLiteral("):")};
    for (const std::shared_ptr<ProjectModel>& project : projects)
        lines.append(projectLine(*project, chatProject.get(), used));
    if (!chatProject) {
        // The empty entry becomes a blank line when the lines are joined.
        lines.append(QString());
        lines.append(QStringLiteral("This chat is not in a project."));
    }
    return PackToolOutcome::plain(true, lines.join(u'\n'));
}

} // namespace vosk::ProjectTools
