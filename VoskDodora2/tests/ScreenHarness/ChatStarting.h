#pragma once

#include "ScreenHarness/WidgetDriving.h"

#include "Core/ChatSession/ChatViewModel.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/ChatView/ImagePasteTextView.h"
#include "Screens/Sidebar/ChatDetailColumn.h"
#include "Screens/Sidebar/PlainButton.h"
#include "Screens/Sidebar/ProjectRowsNavigationView.h"
#include "Screens/Sidebar/ThreadGroupHeader.h"
#include "Screens/Workspace/ProjectActiveChatView.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"

#include "Projects/ProjectModel.h"

namespace vosk::screens {

// The sidebar's shown group header of the named project; none while the list shows none.
inline ThreadGroupHeader* findProjectHeader(const QString& projectName)
{
    for (ThreadGroupHeader* header : findAll<ThreadGroupHeader>()) {
        if (header->content().name == projectName)
            return header;
    }
    return nullptr;
}

// The sidebar's group header of the named project, once the list shows it;
// none (and a failed test) when it does not.
inline ThreadGroupHeader* projectHeader(const QString& projectName)
{
    ThreadGroupHeader* found = nullptr;
    const bool listed = waitUntil([&] { return (found = findProjectHeader(projectName)) != nullptr; });
    if (!listed)
        ADD_FAILURE() << "the project " << projectName.toStdString() << " is not listed";
    return found;
}

// The chat screen the wide window shows beside its list; none while there is none.
inline ChatScreen* shownChatScreen()
{
    auto* sidebar = find<ProjectRowsNavigationView>();
    ProjectActiveChatView* view = sidebar ? sidebar->detailColumn()->chatView() : nullptr;
    return view && view->isVisible() ? view->chatScreen() : nullptr;
}

// The project's New Chat pressed in its group header, as a person does it:
// the project's blank chat beside the list with its composer; none (and a
// failed test) when the window does not get there. Without a name, the
// first listed project's.
inline ChatScreen* startNewChat(const QString& projectName = {})
{
    auto* sidebar = waitFor<ProjectRowsNavigationView>();
    if (!sidebar)
        return nullptr;
    ThreadGroupHeader* header = nullptr;
    if (!projectName.isEmpty())
        header = projectHeader(projectName);
    else if (!waitUntil([&] { return (header = find<ThreadGroupHeader>()) != nullptr; }))
        ADD_FAILURE() << "no project is listed";
    if (!header)
        return nullptr;
    const QString projectID = header->content().projectID;
    click(header->newChatButton());
    ChatScreen* screen = nullptr;
    const bool shown = waitUntil([&] {
        screen = shownChatScreen();
        if (!screen || !screen->inputBar())
            return false;
        const std::shared_ptr<duzudevi::ProjectModel> project = screen->viewModel().project();
        return project && project->id() == projectID;
    });
    if (!shown) {
        ADD_FAILURE() << "New Chat showed no chat screen of the project with a composer";
        return nullptr;
    }
    return screen;
}

// The prompt typed into the chat's composer and sent with Return, as a person sends it.
inline void sendFromComposer(ChatScreen* screen, const QString& prompt)
{
    type(screen->inputBar()->textView(), prompt);
    press(screen->inputBar()->textView(), Qt::Key_Return);
}

// A new chat of the project, sent the prompt from its composer as a person
// types it; none (and a failed test) when no chat came.
inline ChatScreen* sendInNewChat(const QString& projectName, const QString& prompt)
{
    ChatScreen* screen = startNewChat(projectName);
    if (screen)
        sendFromComposer(screen, prompt);
    return screen;
}

// The workspace a chat's screen stands in; none when it stands in none.
inline ProjectWorkspaceView* workspaceOf(QWidget* screen)
{
    QWidget* holder = screen;
    while (holder && !qobject_cast<ProjectWorkspaceView*>(holder))
        holder = holder->parentWidget();
    return qobject_cast<ProjectWorkspaceView*>(holder);
}

} // namespace vosk::screens
