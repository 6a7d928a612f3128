#pragma once

#include "Core/Application/ChatWindow.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/Home/WindowChange.h"
#include "Screens/Sidebar/HomeRoutes.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QGridLayout;
class QPropertyAnimation;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class LinkNotice;
class ProjectRowsNavigationView;
class WelcomeView;
class WindowNavigation;
struct ProjectDeepLink;

// What a window's root reaches besides the app's stores; tests replace it.
struct ProjectListViewServices {
    // Per-window state is kept only where the app has several windows.
    bool supportsMultipleScenes = true;
    ChatView::Environment chatEnvironment;
};

// The root of every chat window. It shows the home sidebar while someone is
// signed in and the welcome screen while nobody is, changing between them
// under a black cover that fades in, waits for the window's resize and fades
// out. It owns where the window is (tab, chats, opened project, hidden
// column), remembers that under the window's scene and restores it once,
// keeps the window's value on the chat on screen, follows the project and
// chat links meant for it, drops marks of chats that are gone when the
// projects change, and re-reads the projects when the app becomes active
// with the list on screen. Main thread.
class ProjectListView final : public QWidget {
    Q_OBJECT

public:
    using Services = ProjectListViewServices;

    static constexpr int coverInMilliseconds = 250;
    static constexpr int coverOutMilliseconds = 500;
    // Whether the window may show the home screen: a Tarnwick account, or
    // the person's own OpenAI key or ChatGPT account.
    static bool hasAccount();

    // The window's value, when the window has one, and its scene, once known.
    ProjectListView(duzudevi::ProjectsManager& projects, std::optional<ChatWindow> chatWindow,
        std::optional<QString> sceneID, QWidget* parent = nullptr, Services services = {});
    ~ProjectListView() override;

    WindowNavigation& navigation() const { return *m_navigation; }
    const std::optional<QString>& sceneID() const { return m_sceneID; }
    // The window's scene became known or changed: its state is restored the
    // first time, and a link waiting for it is followed.
    void setSceneID(std::optional<QString> sceneID);
    const std::optional<ChatWindow>& chatWindow() const { return m_chatWindow; }

    bool isSignedIn() const { return m_change.isSignedIn(); }
    // The window is (being) sized for the welcome screen.
    bool showsWelcome() const { return m_change.showsWelcome(); }
    bool isWindowChanging() const { return m_change.isChanging(); }
    ProjectRowsNavigationView* sidebar() const { return m_sidebar; }
    WelcomeView* welcome() const { return m_welcome; }
    QWidget* cover() const { return m_cover; }
    // The line that says why a link opened nothing.
    LinkNotice* linkNotice() const { return m_linkNotice; }
    // The cover's opacity, 0 to 1.
    double coverOpacity() const;

    // Shows the threads tab with the path; an empty path keeps the chat on
    // screen in a wide window.
    void showThreads(ThreadsPath path);
    // The window reached its size for the new screen.
    void windowResized();
    void scenePhaseChanged(bool isActive);

signals:
    // The window is to be sized for the welcome screen, or for the home screen.
    void showsWelcomeChanged(bool showsWelcome);
    void chatWindowChanged(const ChatWindow& chatWindow);
    // The person asked for the chat in a window of its own.
    void openInNewWindowRequested(const QString& chatID);

private:
    void appear();
    void restoreWindowState();
    void lastChatChanged(const std::optional<QString>& lastChat);
    void saveState(const std::optional<QString>& value, const QString& key);
    void pruneWhenProjectsChange();
    void followPendingLink();
    void followProjectLink(const ProjectDeepLink& link);

    void accountChanged();
    void beginWindowChangeIfNeeded();
    void continueWindowChange();
    void fadeCover(double to, int milliseconds, void (ProjectListView::*completion)());
    void coverIsIn();
    void coverIsOut();
    void showContent();
    void followColorScheme();

    duzudevi::ProjectsManager& m_projects;
    Services m_services;
    WindowNavigation* m_navigation;
    std::optional<ChatWindow> m_chatWindow;
    std::optional<QString> m_sceneID;
    bool m_hasRestored = false;
    WindowChange m_change;
    QStringList m_projectIDs;
    ProjectRowsNavigationView* m_sidebar = nullptr;
    WelcomeView* m_welcome = nullptr;
    LinkNotice* m_linkNotice;
    QWidget* m_cover;
    QGraphicsOpacityEffect* m_coverOpacity;
    QPointer<QPropertyAnimation> m_coverFade;
    QGridLayout* m_layers;
};

} // namespace vosk
