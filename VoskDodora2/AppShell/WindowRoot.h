#pragma once

#include "ChatView/ChatView.h"

#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;
class QToolButton;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class ChatScreen;
class ProjectChatsColumn;
class HomeProjectList;

// The stand-in sidebar's content: the project list with the chosen
// project's chats beside it, or one chat's screen with a way back to the
// list. A chat opens from the list, from New Chat, or from the window's
// threads path. Main thread.
class WindowRoot final : public QWidget {
    Q_OBJECT

public:
    // The chat screens' environment; missing pieces are the application's.
    WindowRoot(duzudevi::ProjectsManager& projects, QString sceneID, QWidget* parent = nullptr,
               ChatView::Environment chatEnvironment = {});
    ~WindowRoot() override;

    HomeProjectList* home() const { return m_home; }
    ProjectChatsColumn* chatsColumn() const { return m_chatsColumn; }
    // The chat on view; none while the list shows.
    ChatScreen* chatScreen() const { return m_screen; }
    const std::optional<QString>& openChatID() const { return m_openChatID; }
    QToolButton* backButton() const { return m_back; }
    QLabel* chatTitle() const { return m_title; }

    // Shows the chat; false, and nothing changes, for a chat that is not there.
    bool openChat(const QString& chatID);
    // Opens the window's blank chat of the project, made when there is none.
    void newChat(const std::optional<QString>& projectID);
    // Back to the list; a prompt still in flight goes to its chat.
    void showList();

signals:
    void openChatChanged(const std::optional<QString>& chatID);

private:
    QWidget* makeChatPage();
    void closeScreen();

    QString m_sceneID;
    ChatView::Environment m_chatEnvironment;
    QStackedLayout* m_pages;
    QWidget* m_homePage;
    HomeProjectList* m_home;
    ProjectChatsColumn* m_chatsColumn;
    QWidget* m_chatPage = nullptr;
    QToolButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    ChatScreen* m_screen = nullptr;
    std::optional<QString> m_openChatID;
};

} // namespace vosk
