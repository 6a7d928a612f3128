/*
 * Tells analytics about a removal and then hands it to WorkRemoval, which carries it out. The
 * event goes first in both functions, while the project can still be looked up and read.
 */
#include "Screens/Sidebar/SidebarRemovals.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/WorkRemoval/WorkRemoval.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

namespace vosk::SidebarRemovals {

// The project must not be null: it is read for the count and the event, and only then moved into
// the removal.
void removeProject(std::shared_ptr<duzudevi::ProjectModel> project, const QString& entryPoint)
{
    // Counted before the removal, while the chats still belong to a listed project.
    const auto chatCount = qsizetype(duzudevi::ChatStore::shared().threadsWithContent(project->id()).size());
    ProductAnalyticsManager::captureProject(AnalyticsEvent::projectDeleted, *project,
        {{QStringLiteral("entry_point"), entryPoint}, {QStringLiteral("chat_count"), chatCount}});
    WorkRemoval::removeProject(std::move(project));
}

void deleteChat(const duzudevi::ChatThread& chat, const QString& entryPoint, const duzudevi::ProjectsManager* manager)
{
    // Returns before the event too, so a refused deletion is not reported as one.
    if (RunningChats::shared().isRunning(chat.id))
        return;
    const QVariantMap properties{{QStringLiteral("chat_id"), chat.id}, {QStringLiteral("entry_point"), entryPoint}};
    // Stays null for a chat outside projects, without a manager, or when the manager does not find
    // the project; the event then goes out without one.
    const std::shared_ptr<duzudevi::ProjectModel> project
        = chat.projectID && manager ? manager->project(*chat.projectID) : nullptr;
    if (project)
        ProductAnalyticsManager::captureProject(AnalyticsEvent::chatDeleted, *project, properties);
    else
        ProductAnalyticsManager::capture(AnalyticsEvent::chatDeleted, properties);
    WorkRemoval::deleteChat(chat.id);
}

} // namespace vosk::SidebarRemovals
