/*
 * Wraps one chat in a widget: it turns the chat and the host's options into workspace inputs,
 * builds a workspace from them and fills itself with it. Control from the host passes down through
 * the setters, and the workspace's two signals are passed up unchanged. The chat counts as on
 * screen from the end of the constructor to the start of the destructor, whether or not the widget
 * is visible in between.
 */
#include "Screens/Workspace/ProjectActiveChatView.h"

#include "Core/ChatSession/UnreadChatsStore.h"
#include "Core/Workspace/WorkspaceInputs.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectsManager.h"

#include <QVBoxLayout>

namespace vosk {

// Compares with the stored default title, which is untranslated, while the result goes through
// tr(). "Chat" becomes "New Chat"; "Chat 2" or an empty title comes back unchanged.
QString ProjectActiveChatView::loneChatTitle(const QString& chatTitle)
{
    return chatTitle == QStringLiteral("Chat") ? tr("New Chat") : chatTitle;
}

ProjectActiveChatView::ProjectActiveChatView(duzudevi::ProjectsManager& projects,
    std::shared_ptr<duzudevi::ChatModel> chat, Options options, WorkspacePieces pieces, ChatView::Environment chatEnvironment,
    QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_chat(std::move(chat))
    , m_chatID(m_chat->id())
    , m_options(std::move(options))
{
    // A chat whose project is gone shows without one.
    const std::optional<QString> projectID = m_chat->projectID();
    WorkspaceInputs inputs;
    inputs.project = projectID ? m_projects.project(*projectID) : nullptr;
    inputs.chat = m_chat;
    inputs.loneChatTitle = loneChatTitle(m_chat->thread().title);
    inputs.autoFocusForEmptyChat = m_options.autoFocusesWhenEmpty;
    inputs.wrapsInNavigationStack = m_options.ownsNavigationStack;
    // A view that can close its new chat counts as not pushed on the list, and the workspace then
    // hides the back button.
    inputs.isPushedOnList = !m_options.onCloseNewChat;
    inputs.opensFiles = m_options.opensFiles;
    inputs.onCloseNewChat = m_options.onCloseNewChat;
    inputs.onPromptSent = m_options.onPromptSent;
    m_workspace = new ProjectWorkspaceView(m_projects, std::move(inputs), std::move(chatEnvironment),
        std::move(pieces), this);
    connect(m_workspace, &ProjectWorkspaceView::runtimeColumnRoomChanged, this,
        &ProjectActiveChatView::runtimeColumnRoomChanged);
    connect(m_workspace, &ProjectWorkspaceView::runtimeFullScreenChanged, this,
        &ProjectActiveChatView::runtimeFullScreenChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_workspace);
    // Pushed on its host's stack, this view is the page that shows the bar.
    if (!m_workspace->ownNavigationPage())
        m_workspace->describe(this);
    // Uses the ID kept in m_chatID, so the call in the destructor names the same chat and the two
    // stay paired.
    UnreadChatsStore::shared().chatAppeared(m_chatID);
}

ProjectActiveChatView::~ProjectActiveChatView()
{
    // The workspace is a child widget, so it still exists here; QWidget's destructor deletes it
    // afterwards.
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
    // Null unless the options asked for an own navigation stack.
    return m_workspace->navigationStack();
}

void ProjectActiveChatView::setAutoFocusesWhenEmpty(bool autoFocuses)
{
    // The workspace's inputs keep the value they were built with, so a later change has to reach
    // the input bar directly, when there is one.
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

} // namespace vosk
