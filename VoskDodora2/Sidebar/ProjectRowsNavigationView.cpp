/*
 * Keeps two records of the open chat in step: the window's threads path and the hosted WindowRoot.
 * A changed path goes through showPath to the root, and a chat opened in the root goes through
 * chatShown back to the path. Both compare before they write, which ends the echo each would
 * otherwise set off in the other. Beside that, the view clears followed links whose target shows
 * here and publishes the New Chat command of its window.
 */
#include "Sidebar/ProjectRowsNavigationView.h"

#include "AppShell/DeepLinkRouter.h"
#include "AppShell/SceneWindow.h"
#include "AppShell/WindowRoot.h"
#include "Home/HomeProjectList.h"
#include "Sidebar/WindowNavigation.h"

#include "Storage/ChatStore.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vosk {

ProjectRowsNavigationView::ProjectRowsNavigationView(duzudevi::ProjectsManager& projects, WindowNavigation& navigation,
    std::optional<QString> sceneID, QWidget* parent, ChatView::Environment chatEnvironment)
    : QWidget(parent)
    , m_navigation(navigation)
    , m_sceneID(std::move(sceneID))
    , m_standIn(new WindowRoot(projects, m_sceneID.value_or(QString()), this, std::move(chatEnvironment)))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_standIn);
    connect(&m_navigation, &WindowNavigation::threadsPathChanged, this, &ProjectRowsNavigationView::showPath);
    connect(m_standIn, &WindowRoot::openChatChanged, this, &ProjectRowsNavigationView::chatShown);
    connect(&DeepLinkRouter::shared(), &DeepLinkRouter::pendingProjectLinkChanged, this,
        &ProjectRowsNavigationView::takeLinkShownHere);
    connect(m_standIn->home(), &HomeProjectList::selectedProjectChanged, this, [this] { publishHomeCommands(true); });
    // The signals tell only of later changes, so a path already set and a project already chosen
    // are taken up here.
    showPath();
    publishHomeCommands(true);
}

ProjectRowsNavigationView::~ProjectRowsNavigationView()
{
    publishHomeCommands(false);
}

void ProjectRowsNavigationView::showPath()
{
    const std::optional<QString> chatID = lastChatID(m_navigation.threadsPath());
    if (chatID == m_standIn->openChatID())
        return;
    if (chatID)
        m_standIn->openChat(*chatID);
    else
        m_standIn->showList();
    // Reached only when the shown chat changed; a link that arrives later for a chat already open
    // comes in through pendingProjectLinkChanged.
    takeLinkShownHere();
}

void ProjectRowsNavigationView::chatShown(const std::optional<QString>& chatID)
{
    if (chatID == lastChatID(m_navigation.threadsPath()))
        return;
    m_navigation.setThreadsPath(chatID ? ThreadsPath{ThreadsRoute{*chatID, false}} : ThreadsPath{});
}

// A link for this window whose chat or project shows here has been acted on.
void ProjectRowsNavigationView::takeLinkShownHere()
{
    const std::optional<ProjectDeepLink> link = DeepLinkRouter::shared().pendingProjectLink();
    const std::optional<QString> shown = m_standIn->openChatID();
    // A link without a scene id may be taken by any window; one with an id only by the window of
    // that id.
    if (!link || !shown || (link->sceneID && link->sceneID != m_sceneID))
        return;
    const std::optional<duzudevi::ChatThread> chat = duzudevi::ChatStore::shared().thread(*shown);
    // A link that names a chat needs exactly that chat on show. One that names only a project is
    // met by any shown chat of that project.
    const bool isShown = link->threadID ? link->threadID == shown : chat && chat->projectID == link->projectID;
    if (isShown)
        DeepLinkRouter::shared().setPendingProjectLink(std::nullopt);
}

// New Chat starts a chat in the chosen project; with none chosen it is off.
void ProjectRowsNavigationView::publishHomeCommands(bool published)
{
    auto* window = qobject_cast<SceneWindow*>(QWidget::window());
    if (!window)
        return;
    const std::optional<QString> projectID = m_standIn->home()->selectedProjectID();
    if (!published || !projectID) {
        window->commands()->setHomeCommands(std::nullopt);
        return;
    }
    HomeCommandActions home;
    home.sceneID = m_sceneID;
    QPointer<WindowRoot> standIn(m_standIn);
    home.newChat = [standIn, projectID] {
        if (standIn)
            standIn->newChat(projectID);
    };
    window->commands()->setHomeCommands(std::move(home));
}

} // namespace vosk
