/*
 * Moves one window between its list and its chats by writing routes to WindowNavigation, and
 * reacts to that object's change signals to keep the place sensible. In regular width openChat
 * replaces the threads path and an emptied path is filled with a blank chat; otherwise the path is
 * a stack over the list. A second strand runs through the state's projectIDsBeforeAdding: a
 * snapshot is taken as the list is left, and on the way back a delayed reveal compares the
 * projects with it.
 */
#include "Screens/Sidebar/SidebarNavigation.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Windows/AppWindows.h"
#include "Core/ChatSession/LastOpenChatStore.h"
#include "Screens/Sidebar/AddedProjectsReveal.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Screens/Sidebar/WindowNavigation.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"

#include <algorithm>

namespace vosk {

namespace {

QStringList chatIDsOf(const std::vector<duzudevi::ChatThread>& threads)
{
    QStringList ids;
    ids.reserve(qsizetype(threads.size()));
    for (const duzudevi::ChatThread& thread : threads)
        ids.append(thread.id);
    return ids;
}

bool pathHoldsChat(const ThreadsPath& path, const QString& chatID)
{
    return std::any_of(path.begin(), path.end(), [&](const ThreadsRoute& route) { return route.id == chatID; });
}

} // namespace

// m_context is declared before m_reveal and so is set first. The reveal must take its schedule
// from m_context, because the context parameter has been moved from by then.
SidebarNavigation::SidebarNavigation(Context context, QObject* parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_reveal(new AddedProjectsReveal(m_context.schedule, this))
    , m_chatIDs(chatIDsOf(duzudevi::ChatStore::shared().chatThreads()))
{
    connect(&m_context.navigation, &WindowNavigation::threadsPathChanged, this,
        [this](const ThreadsPath& oldPath, const ThreadsPath& newPath) { threadsPathChanged(oldPath, newPath); });
    connect(
        &m_context.navigation, &WindowNavigation::openedProjectChanged, this, &SidebarNavigation::openedProjectChanged);
    // revealAddedProjects refuses while a sheet is up, so the closing of the sheet has to try
    // again.
    connect(&m_context.state, &SidebarState::presentedSheetChanged, this, [this] {
        if (!m_context.state.presentedSheet())
            revealAddedProjects();
    });
    connect(&duzudevi::ChatStore::shared(), &duzudevi::ChatStore::threadsChanged, this,
        &SidebarNavigation::chatListChanged);
}

SidebarNavigation::~SidebarNavigation() = default;

void SidebarNavigation::openChat(const QString& chatID, bool opensFiles)
{
    const ThreadsRoute route{chatID, opensFiles};
    // With a path of [a], opening b gives [b] in regular width and [a, b] otherwise.
    if (isRegularWidth()) {
        m_context.navigation.setThreadsPath({route});
        return;
    }
    ThreadsPath path = m_context.navigation.threadsPath();
    path.push_back(route);
    m_context.navigation.setThreadsPath(std::move(path));
}

void SidebarNavigation::openChatRow(const QString& chatID)
{
    const std::optional<duzudevi::ChatThread> thread = duzudevi::ChatStore::shared().thread(chatID);
    // Only the event depends on the project: a chat whose project the manager does not find still
    // opens, without being counted.
    if (thread && thread->projectID) {
        if (const auto project = m_context.projects.project(*thread->projectID))
            ProductAnalyticsManager::captureProject(AnalyticsEvent::projectOpened, *project);
    }
    openChat(chatID, false);
}

void SidebarNavigation::startNewChat()
{
    const std::shared_ptr<duzudevi::ChatModel> chat = AppWindows::chatForWindow(std::nullopt, m_context.sceneID);
    if (!chat)
        return;
    ProductAnalyticsManager::capture(AnalyticsEvent::newChatOpened,
        {{QStringLiteral("entry_point"), QStringLiteral("new_button")}, {QStringLiteral("chat_id"), chat->id()}});
    if (isRegularWidth()) {
        // ensureChatSelected may have marked this same blank chat as one that must not take the
        // focus. The person asked for it now, so the mark goes before the chat opens.
        m_context.state.setUnfocusedDraftID(std::nullopt);
        m_context.navigation.setSelectedTab(HomeTab::threads);
        openChat(chat->id(), false);
        return;
    }
    // Outside regular width the chat opens as an opened project with a single route, not on the
    // threads path. openedFrom matters later: openedProjectChanged takes a snapshot only for the
    // threads tab.
    OpenedProject opened;
    opened.path = {OpenedProject::Route{chat->id()}};
    opened.zoomSourceID = QStringLiteral("project-list-new-chat");
    opened.key = QStringLiteral("chat:") + chat->id();
    opened.openedFrom = m_context.navigation.selectedTab();
    m_context.navigation.setOpenedProject(std::move(opened));
}

void SidebarNavigation::openProjectChat(const QString& projectID, bool opensFiles)
{
    const std::shared_ptr<duzudevi::ProjectModel> project = m_context.projects.project(projectID);
    if (project)
        ProductAnalyticsManager::captureProject(AnalyticsEvent::projectOpened, *project);
    const std::shared_ptr<duzudevi::ChatModel> chat = AppWindows::chatForWindow(projectID, m_context.sceneID);
    if (!chat)
        return;
    // Opening the files is not counted as a new chat, though the blank chat carries them. The
    // opening of the project was counted above in both cases, even if no chat comes back.
    if (!opensFiles) {
        const QVariantMap properties{
            {QStringLiteral("entry_point"), QStringLiteral("project_header")}, {QStringLiteral("chat_id"), chat->id()}};
        if (project)
            ProductAnalyticsManager::captureProject(AnalyticsEvent::newChatOpened, *project, properties);
        else
            ProductAnalyticsManager::capture(AnalyticsEvent::newChatOpened, properties);
    }
    openChat(chat->id(), opensFiles);
}

void SidebarNavigation::ensureChatSelected()
{
    // The check for an empty path also ends the round trip through threadsPathChanged: the path
    // set below leads back here, where it is no longer empty.
    if (!isRegularWidth() || !m_context.navigation.threadsPath().empty())
        return;
    const std::shared_ptr<duzudevi::ChatModel> chat = AppWindows::chatForWindow(std::nullopt, m_context.sceneID);
    if (!chat)
        return;
    // Marked before the path changes, so that whoever reacts to the new path already finds the
    // mark.
    m_context.state.setUnfocusedDraftID(chat->id());
    m_context.navigation.setThreadsPath({ThreadsRoute{chat->id(), false}});
}

void SidebarNavigation::dropUnusedDraft()
{
    // The mark goes even when the chat stays, since it only concerns a chat selected by itself in
    // a wide window.
    m_context.state.setUnfocusedDraftID(std::nullopt);
    const std::optional<QString> chatID = lastChatID(m_context.navigation.threadsPath());
    if (!chatID)
        return;
    const std::shared_ptr<duzudevi::ChatModel> chat = duzudevi::ChatStore::shared().model(*chatID);
    // A chat in a project or with history stays. Otherwise the whole path is cleared, not just its
    // last route.
    if (chat && !chat->projectID() && !chat->hasConversationHistory())
        m_context.navigation.setThreadsPath({});
}

void SidebarNavigation::adaptToSplitLayout()
{
    WindowNavigation& navigation = m_context.navigation;
    if (const std::optional<OpenedProject>& opened = navigation.openedProject(); opened && !opened->path.empty()) {
        // Copied before the opened project is cleared, because opened refers to the navigation's
        // own value, which the next line resets.
        const QString chatID = opened->path.back().chatID;
        navigation.setOpenedProject(std::nullopt);
        navigation.setThreadsPath({ThreadsRoute{chatID, false}});
        return;
    }
    // A path of [a, b, c] becomes [c].
    if (navigation.threadsPath().size() > 1)
        navigation.setThreadsPath({navigation.threadsPath().back()});
}

void SidebarNavigation::widthClassChanged(bool isRegular)
{
    if (!isRegular) {
        dropUnusedDraft();
        return;
    }
    // The order matters: ensureChatSelected looks only at the threads path, so run first it would
    // select a blank chat while the chat of an opened project was still waiting to be moved there.
    adaptToSplitLayout();
    ensureChatSelected();
    revealAddedProjects();
}

void SidebarNavigation::takeSnapshot()
{
    m_context.state.setProjectIDsBeforeAdding(projectIDs());
}

void SidebarNavigation::revealAddedProjects()
{
    // Callers may try at any change of place: without a snapshot, or with something still covering
    // the list, nothing starts.
    if (!m_context.state.projectIDsBeforeAdding() || m_context.navigation.openedProject()
        || m_context.state.presentedSheet())
        return;
    // Outside regular width a pushed chat covers the list; in regular width the list stands beside
    // the chat, so a filled path is no obstacle.
    if (!isRegularWidth() && !m_context.navigation.threadsPath().empty())
        return;
    m_reveal->start([this] { reveal(); });
}

void SidebarNavigation::cancelReveal()
{
    m_reveal->cancel();
}

bool SidebarNavigation::isRevealPending() const
{
    return m_reveal->isPending();
}

void SidebarNavigation::end()
{
    m_reveal->cancel();
    m_context.state.setProjectIDsBeforeAdding(std::nullopt);
}

// An add that produced nothing drops the baseline at once; new projects are
// the list's to bring into view, and it drops the baseline when it has.
void SidebarNavigation::reveal()
{
    // Looked at again because the snapshot may have been dropped during the wait.
    const std::optional<QSet<QString>>& before = m_context.state.projectIDsBeforeAdding();
    if (!before)
        return;
    // With a and b before and b and c now, only c is added; the removed a plays no part.
    const QSet<QString> added = projectIDs() - *before;
    if (added.isEmpty()) {
        m_context.state.setProjectIDsBeforeAdding(std::nullopt);
        return;
    }
    emit revealNewProjects(added);
}

// The paths are taken by value because ensureChatSelected may set the path again from in here, and
// forgetLeftProjectChat must still compare the two paths of this change.
void SidebarNavigation::threadsPathChanged(ThreadsPath oldPath, ThreadsPath newPath)
{
    if (isRegularWidth()) {
        ensureChatSelected();
    } else if (newPath.empty()) {
        revealAddedProjects();
    } else if (oldPath.empty() && !m_context.state.projectIDsBeforeAdding()) {
        // Going from an empty path to a filled one means leaving the list. A snapshot that is
        // still waiting for its reveal is kept, or the projects added since then would count as
        // old.
        takeSnapshot();
    }
    forgetLeftProjectChat(oldPath, newPath);
}

// Opening the project later does not jump back into a chat the person left.
void SidebarNavigation::forgetLeftProjectChat(const ThreadsPath& oldPath, const ThreadsPath& newPath)
{
    const std::optional<QString> leftID = lastChatID(oldPath);
    // A chat that is merely covered has not been left: [a] to [a, b] forgets nothing, while [a, b]
    // to [a] forgets the project of b.
    if (!leftID || pathHoldsChat(newPath, *leftID))
        return;
    const std::optional<duzudevi::ChatThread> thread = duzudevi::ChatStore::shared().thread(*leftID);
    if (thread && thread->projectID)
        LastOpenChatStore::shared().forgetProject(*thread->projectID);
}

void SidebarNavigation::openedProjectChanged(const std::optional<OpenedProject>& oldProject)
{
    const std::optional<OpenedProject>& opened = m_context.navigation.openedProject();
    // Only the step from no opened project to one takes a snapshot, and only the step back to none
    // tries the reveal; replacing one opened project by another does neither.
    if (!oldProject && opened && !m_context.state.projectIDsBeforeAdding() && opened->openedFrom == HomeTab::threads)
        takeSnapshot();
    if (oldProject && !opened)
        revealAddedProjects();
}

// A chat deleted while a wide window shows it leaves the column empty, which
// selects the window's blank chat again.
void SidebarNavigation::chatListChanged()
{
    QStringList chatIDs = chatIDsOf(duzudevi::ChatStore::shared().chatThreads());
    // The ids are compared in order, so a change that leaves them alone ends here, while a mere
    // reordering goes on to the check below.
    if (chatIDs == m_chatIDs)
        return;
    // Stored before the width is asked, so the list is up to date when the window widens later.
    m_chatIDs = std::move(chatIDs);
    if (!isRegularWidth())
        return;
    const std::optional<QString> shownID = lastChatID(m_context.navigation.threadsPath());
    if (shownID && !m_chatIDs.contains(*shownID))
        m_context.navigation.setThreadsPath({});
}

QSet<QString> SidebarNavigation::projectIDs() const
{
    QSet<QString> ids;
    for (const auto& project : m_context.projects.projects())
        ids.insert(project->id());
    return ids;
}

} // namespace vosk
