#pragma once

#include "Screens/ChatView/ChatView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace duzudevi {
class ChatModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class ChatScreen;
class ChatViewModel;
class NavigationStack;
class ProjectRoadmapSheet;

// The screen of one chat of the home window: its transcript and composer,
// titled with the chat's title. It shows the chat from the moment it is made
// until it goes away (the unread marks follow), and it is made anew for
// another chat. Main thread.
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

    // The chat is there (not null).
    ProjectActiveChatView(duzudevi::ProjectsManager& projects, std::shared_ptr<duzudevi::ChatModel> chat,
        Options options, ChatView::Environment chatEnvironment = {}, QWidget* parent = nullptr);
    ~ProjectActiveChatView() override;

    const QString& chatID() const { return m_chatID; }
    const Options& options() const { return m_options; }
    void setAutoFocusesWhenEmpty(bool autoFocuses);
    ChatScreen* chatScreen() const { return m_screen; }
    // The roadmap the transcript opened last, while it shows.
    ProjectRoadmapSheet* roadmapSheet() const;
    // Its own stack while it owns one.
    NavigationStack* navigationStack() const { return m_stack; }

private:
    ChatScreen* makeScreen(QWidget* parent);
    void openRoadmapFromTranscript(ChatView::Options& options, const std::shared_ptr<ChatViewModel>& viewModel);
    void describe(QWidget* page);

    duzudevi::ProjectsManager& m_projects;
    std::shared_ptr<duzudevi::ChatModel> m_chat;
    QString m_chatID;
    Options m_options;
    ChatView::Environment m_chatEnvironment;
    ChatScreen* m_screen = nullptr;
    NavigationStack* m_stack = nullptr;
    QPointer<ProjectRoadmapSheet> m_roadmapSheet;
};

} // namespace vosk
