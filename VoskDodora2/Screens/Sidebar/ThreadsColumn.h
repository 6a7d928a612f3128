#pragma once

#include "Screens/ChatView/ChatView.h"
#include "Screens/Sidebar/TabSlot.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTabBar;
class QTabWidget;
class QVBoxLayout;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class IntegrationsTabPage;
class MacTabBar;
class NavigationStack;
class SidebarState;
class TabBarSearchTabAction;
class WindowNavigation;

// The sidebar's column: the Threads and Integrations tabs and a New Chat
// slot that acts as a button and never stays selected. A narrow window
// shows the plain tab bar below while the list shows, and pushes chats onto
// the Threads tab's stack, which follows the window's threads path; a wide
// window shows the app's floating tab bar instead and opens chats beside the
// column. The Threads tab carries the number of running chats. Main thread.
class ThreadsColumn final : public QWidget {
    Q_OBJECT

public:
    ThreadsColumn(duzudevi::ProjectsManager& projects, WindowNavigation& navigation, SidebarState& state,
        ChatView::Environment chatEnvironment, QWidget* parent = nullptr);
    ~ThreadsColumn() override;

    void setRegularWidth(bool isRegular);
    // The list of projects and chats on the Threads tab's root page; the
    // column takes it and deletes the one it replaces.
    void setThreadsList(QWidget* list);
    QWidget* threadsList() const { return m_list; }
    // In a wide window the roots of both tabs carry "Hide Sidebar"; none
    // takes it away.
    void setHideSidebarAction(std::function<void()> toggle);

    TabSlot selection() const;
    // Choosing New Chat starts a chat and leaves the selection as it was.
    void select(const TabSlot& slot);

    QTabWidget* tabs() const { return m_tabs; }
    QTabBar* plainTabBar() const;
    QLabel* threadsBadge() const { return m_badge; }
    MacTabBar* floatingBar() const { return m_floatingBar; }
    // Where the floating tab bar shows its New Chat button, in the window's
    // coordinates; none while that bar is hidden.
    std::optional<QRect> tabBarNewChatFrame() const;
    NavigationStack* threadsStack() const { return m_threadsStack; }
    QWidget* threadsRootPage() const { return m_threadsRoot; }
    IntegrationsTabPage* integrationsPage() const { return m_integrations; }

signals:
    // The floating tab bar's New Chat button moved, came or went.
    void tabBarNewChatMoved();
    void newChatRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTabs();
    QWidget* makeFloatingBarNewChat();
    QWidget* makeChatPage(const QVariant& value);
    void refreshBars();
    void refreshBadges();
    void placeFloatingBar();
    void followThreadsPath();
    void followStack();

    duzudevi::ProjectsManager& m_projects;
    WindowNavigation& m_navigation;
    SidebarState& m_state;
    ChatView::Environment m_chatEnvironment;
    bool m_isRegular = false;
    QTabWidget* m_tabs;
    QWidget* m_threadsRoot;
    QVBoxLayout* m_threadsRootLayout;
    NavigationStack* m_threadsStack;
    IntegrationsTabPage* m_integrations;
    QLabel* m_badge;
    MacTabBar* m_floatingBar;
    TabBarSearchTabAction* m_newChatSlot;
    QPointer<QWidget> m_list;
};

} // namespace vosk
