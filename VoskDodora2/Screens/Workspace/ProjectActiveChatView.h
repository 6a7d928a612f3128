#pragma once

#include "Screens/ChatView/ChatView.h"
#include "Screens/Workspace/ThreadsColumnToggle.h"
#include "Screens/Workspace/WorkspacePieces.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace duzudevi {
class ChatModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class ChatScreen;
class NavigationStack;
class ProjectRoadmapSheet;
class ProjectWorkspaceView;

// What the home window shows for one chat: the chat's workspace, with the
// chat's project when it still has one, titled with the chat's title. It
// shows the chat from the moment it is made until it goes away (the unread
// marks follow), and it is made anew for another chat. Main thread.
class ProjectActiveChatView final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // The chat opens on its project's files.
        bool opensFiles = false;
        // An empty chat takes the keyboard focus when it shows.
        bool autoFocusesWhenEmpty = true;
        // The view brings its own navigation bar; otherwise the stack it is
        // pushed on shows its title.
        bool ownsNavigationStack = false;
        // Closes the new chat the view shows; none when it cannot be closed.
        std::function<void()> onCloseNewChat;
        std::function<void()> onPromptSent;
    };

    // The title of a chat without a project: a new chat's default title
    // reads "New Chat", any other title as it is.
    static QString loneChatTitle(const QString& chatTitle);

    // The chat is there (not null); the workspace is built of the pieces.
    ProjectActiveChatView(duzudevi::ProjectsManager& projects, std::shared_ptr<duzudevi::ChatModel> chat,
        Options options, WorkspacePieces pieces, ChatView::Environment chatEnvironment = {}, QWidget* parent = nullptr);
    ~ProjectActiveChatView() override;

    const QString& chatID() const { return m_chatID; }
    const Options& options() const { return m_options; }
    void setAutoFocusesWhenEmpty(bool autoFocuses);
    ProjectWorkspaceView* workspace() const { return m_workspace; }
    ChatScreen* chatScreen() const;
    // The roadmap the transcript opened last, while it shows.
    ProjectRoadmapSheet* roadmapSheet() const;
    // Its own stack while it owns one.
    NavigationStack* navigationStack() const;

    // What the host hands the workspace.
    void setChatSideRoom(std::optional<double> room);
    void setThreadsColumnToggle(std::optional<ThreadsColumnToggle> toggle);

signals:
    // What the workspace tells its host: the room its side column takes
    // and whether its runtime fills the screen.
    void runtimeColumnRoomChanged(double room);
    void runtimeFullScreenChanged(bool isFullScreen);

private:
    duzudevi::ProjectsManager& m_projects;
    std::shared_ptr<duzudevi::ChatModel> m_chat;
    QString m_chatID;
    Options m_options;
    ProjectWorkspaceView* m_workspace = nullptr;
};

} // namespace vosk
