/*
 * Turns what the agent typed, a project's name or a folder's path, into a project, and brings that
 * project within the chat's reach. findProject chooses between a search by path and a search by
 * name, and expandPath gives the path search one spelling to compare. join then changes either the
 * used projects of the chat's project or the chat's own place, and words the result for the agent.
 * Nothing is kept here between calls.
 */
#include "Core/ProjectTools/ProjectReach.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Core/Projects/ProjectFolderPolicy.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

namespace vosk::ProjectTools {

namespace {

using duzudevi::ProjectModel;
namespace Paths = duzudevi::Paths;

// The first character alone decides which search findProject makes: "Recipe Box" is a name,
// "~/code/app" a path.
bool isPathText(const QString& text)
{
    return text.startsWith(u'/') || text.startsWith(u'~');
}

std::shared_ptr<ProjectModel> projectAtPath(const QString& path, const duzudevi::ProjectsManager& projects,
                                            const QString& chatID)
{
    // Resolved once, before the loop; comparing it with a project's unresolved path would miss a
    // folder reached through a link.
    const QString wanted = Paths::resolved(expandPath(path, chatID));
    for (const std::shared_ptr<ProjectModel>& project : projects.projects()) {
        if (!project->path().isEmpty() && Paths::resolved(project->path()) == wanted)
            return project;
    }
    return nullptr;
}

std::shared_ptr<ProjectModel> projectNamedIgnoringCase(const QString& name, const duzudevi::ProjectsManager& projects)
{
    for (const std::shared_ptr<ProjectModel>& project : projects.projects()) {
        if (project->name().compare(name, Qt::CaseInsensitive) == 0)
            return project;
    }
    return nullptr;
}

} // namespace

std::variant<Joined, QString> join(const std::shared_ptr<ProjectModel>& project, const QString& chatID,
                                   duzudevi::ProjectsManager& projects)
{
    // Checked before anything changes, so a project whose folder is not found leaves the chat
    // where it was.
    const std::optional<QString> folder = project->url();
    if (!folder)
        return project->name() + QStringLiteral("'s folder could not be found.");
    if (const std::shared_ptr<ProjectModel> chatProject = ChatLookup::project(chatID)) {
        projects.addUsedProject(*project, *chatProject);
        return Joined{project->name(), *folder,
                      chatProject->name() + QStringLiteral(" now uses it: from your next round every chat in ")
                          + chatProject->name() + QStringLiteral(" reaches it by its path, ") + *folder + u'.'};
    }
    duzudevi::ChatStore::shared().moveThread(chatID, project->id());
    return Joined{project->name(), *folder,
                  QStringLiteral("This chat is now in ") + project->name() + QStringLiteral(": from your next round its folder, ")
                      + *folder + QStringLiteral(", is the project root, where relative paths start.")};
}

QString expandPath(const QString& path, const QString& chatID)
{
    QString text = path.trimmed();
    // mid(1) drops only the tilde: with /home/me as the home folder, "~/code" becomes
    // /home/me/code and a lone "~" becomes /home/me.
    if (text == u'~' || text.startsWith(QStringLiteral("~/")))
        text = Paths::homeFolder() + text.mid(1);
    if (text.startsWith(u'/'))
        return Paths::standardized(text);
    // Stays empty for a chat in no project and also when the project's folder is not found; both
    // then start at home.
    std::optional<QString> base;
    if (const std::shared_ptr<ProjectModel> chatProject = ChatLookup::project(chatID))
        base = chatProject->url();
    return Paths::standardized(Paths::appending(base.value_or(Paths::homeFolder()), text));
}

std::optional<QString> folderRefusal(const QString& folder)
{
    // The policy refuses by throwing, so a normal return means the folder is allowed.
    try {
        ProjectFolderPolicy::ensureAllowedAsProject(folder);
        return std::nullopt;
    } catch (const std::exception& refusal) {
        return duzudevi::UserFacingError::descriptionOf(refusal);
    }
}

std::shared_ptr<ProjectModel> findProject(const QString& nameOrPath, duzudevi::ProjectsManager& projects,
                                          const QString& chatID)
{
    // A path that matches no project ends the search with null; it is not tried as a name.
    if (isPathText(nameOrPath))
        return projectAtPath(nameOrPath, projects, chatID);
    if (std::shared_ptr<ProjectModel> exact = projects.projectNamed(nameOrPath))
        return exact;
    return projectNamedIgnoringCase(nameOrPath, projects);
}

} // namespace vosk::ProjectTools
