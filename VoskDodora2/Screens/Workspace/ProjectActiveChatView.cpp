#include "Screens/Workspace/ProjectActiveChatView.h"

#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/Workspace/WorkspaceInputs.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/ProjectDetailsButton.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Conversation/ChatModel.h"
#include "Projects/ProjectsManager.h"

#include <QVBoxLayout>

namespace vosk {

QString ProjectActiveChatView::loneChatTitle(const QString& chatTitle)
{
    return chatTitle == QStringLiteral("Chat") ? tr("New Chat") : chatTitle;
}

ProjectActiveChatView::ProjectActiveChatView(duzudevi::ProjectsManager& projects,
    std::shared_ptr<duzudevi::ChatModel> chat, Options options, ChatView::Environment chatEnvironment, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_chat(std::move(chat))
    , m_chatID(m_chat->id())
    , m_options(std::move(options))
{
    // A chat whose project is gone shows without one.
    const std::optional<QString> projectID = m_chat->projectID();
    m_project = projectID ? m_projects.project(*projectID) : nullptr;

    WorkspaceInputs inputs;
    inputs.project = m_project;
    inputs.chat = m_chat;
    inputs.loneChatTitle = loneChatTitle(m_chat->thread().title);
    inputs.autoFocusForEmptyChat = m_options.autoFocusesWhenEmpty;
    inputs.wrapsInNavigationStack = m_options.ownsNavigationStack;
    inputs.isPushedOnList = !m_options.onCloseNewChat;
    inputs.opensFiles = m_options.opensFiles;
    inputs.onCloseNewChat = m_options.onCloseNewChat;
    inputs.onPromptSent = m_options.onPromptSent;
    m_workspace = new ProjectWorkspaceView(m_projects, std::move(inputs), std::move(chatEnvironment),
        WorkspacePieces::installed(), this);
    connect(m_workspace, &ProjectWorkspaceView::runtimeColumnRoomChanged, this,
        &ProjectActiveChatView::runtimeColumnRoomChanged);
    connect(m_workspace, &ProjectWorkspaceView::runtimeFullScreenChanged, this,
        &ProjectActiveChatView::runtimeFullScreenChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_workspace);
    describe(m_workspace->ownNavigationPage() ? m_workspace->ownNavigationPage() : this);
    UnreadChatsStore::shared().chatAppeared(m_chatID);
}

ProjectActiveChatView::~ProjectActiveChatView()
{
    UnreadChatsStore::shared().chatDisappeared(m_chatID);
}

ChatScreen* ProjectActiveChatView::chatScreen() const
{
    return m_workspace->chatScreen();
}

ProjectRoadmapSheet* ProjectActiveChatView::roadmapSheet() const
{
    return m_workspace->chatColumn()->roadmapSheet();
}

NavigationStack* ProjectActiveChatView::navigationStack() const
{
    return m_workspace->navigationStack();
}

void ProjectActiveChatView::setAutoFocusesWhenEmpty(bool autoFocuses)
{
    m_options.autoFocusesWhenEmpty = autoFocuses;
    if (ChatInputBar* bar = chatScreen()->inputBar())
        bar->setAutoFocusForEmptyChat(autoFocuses);
}

void ProjectActiveChatView::setChatSideRoom(std::optional<double> room)
{
    m_workspace->setChatSideRoom(room);
}

void ProjectActiveChatView::setThreadsColumnToggle(std::optional<ThreadsColumnToggle> toggle)
{
    m_workspace->setThreadsColumnToggle(std::move(toggle));
}

// The stack the page ends up on, its own or the one it is pushed on, shows
// the chat's title (plain text), the project's details and the close control.
void ProjectActiveChatView::describe(QWidget* page)
{
    NavigationItem* item = NavigationItem::of(page);
    item->setTitle(m_project ? m_chat->thread().title : loneChatTitle(m_chat->thread().title));
    if (m_project)
        item->setLeading({new ProjectDetailsButton(m_project, m_projects)});
    if (!m_options.onCloseNewChat)
        return;
    item->setTrailing({new VoskToolbarIconButton(
        tr("Close"), QStringLiteral("xmark"), false, false, false, false, [this] { m_options.onCloseNewChat(); })});
}

} // namespace vosk
