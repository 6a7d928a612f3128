#pragma once

#include "Screens/Projects/AddProjectChoice.h"
#include "Screens/Sidebar/SidebarGeometry.h"
#include "Screens/Sidebar/ThreadListFilter.h"

#include <QRect>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class NewProjectsReveal;
class DashedArrow;
class HomeAllowanceButton;
class HomeAllowanceNote;
class HomeGreetingBottle;
class HomeGreetingCover;
class HomeGreetingView;
class MoreMenu;
class NewChatButton;
class ProjectIconStore;
class SelectionToolbar;
class SidebarSettings;
class SidebarState;
class SidebarToolbar;
class ThreadListView;
class WindowNavigation;

// What fills the sidebar's threads column: the toolbar, the greeting at the
// top, the thread list below it (or the text that says the filtered list is
// empty), and the "New" button with the dashed arrow that points at it
// while there is nothing to list. Scrolling the list covers the greeting.
// The person's choices go to the window's navigation and the sidebar's
// state; opening chats and projects is asked of the sidebar by signal.
class SidebarContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int newChatSide = 48;
    static constexpr int newChatMargin = 16;

    SidebarContent(duzudevi::ProjectsManager& projects, WindowNavigation& navigation, SidebarState& state,
        SidebarSettings& settings, QWidget* parent = nullptr);
    SidebarContent(duzudevi::ProjectsManager& projects, WindowNavigation& navigation, SidebarState& state,
        SidebarSettings& settings, ProjectIconStore& icons, QWidget* parent = nullptr);
    ~SidebarContent() override;

    // The added projects appear, after the list has gone back to its top.
    void revealNewProjects(const QSet<QString>& ids);
    // Before an add starts, so that the added projects wait for the reveal.
    void recordProjectsBeforeAdding();
    // A first prompt was sent in the opened project's chat: the chat moves
    // into the threads column and the project screen closes on the next turn.
    void handOverAfterFirstPrompt();
    // Where the window's tab bar shows a New Chat button of its own, in the
    // window's coordinates, or none: while there is one the content shows no
    // button and its arrow points at the tab bar's.
    void setTabBarNewChat(std::function<std::optional<QRect>()> frameInWindow);
    // The tab bar's New Chat button moved, came or went.
    void followTabBarNewChat() { layOut(); }

    const SidebarGeometry& geometry() const { return m_geometry; }
    // There is no project to show and no chat outside a project.
    bool nothingToList() const;
    bool showsArrow() const;

    HomeGreetingCover& greetingCover() const { return *m_cover; }
    ThreadListView* list() const { return m_list; }
    SidebarToolbar* toolbar() const { return m_toolbar; }
    // Replaces the toolbar, with a bar of its own at the bottom, while selecting.
    SelectionToolbar* selectionToolbar() const { return m_selectionToolbar; }
    QLabel* emptyText() const { return m_emptyText; }
    NewChatButton* newChatButton() const { return m_newChat; }
    DashedArrow* arrow() const { return m_arrow; }
    HomeGreetingView* greetingView() const { return m_greetingView; }
    HomeGreetingBottle* greetingBottle() const { return m_greetingBottle; }
    HomeAllowanceNote* allowanceNote() const { return m_allowanceNote; }
    NewProjectsReveal* reveal() const { return m_reveal; }

    // "No Threads", "No Chats" or "No Projects" for the list's filter.
    static QString emptyTextFor(ThreadListFilter filter);

signals:
    void chatOpened(const QString& chatID);
    void projectChatRequested(const QString& projectID, bool opensFiles);
    void newChatRequested();
    void openInNewWindowRequested(const QString& chatID);
    // The person chose to add a folder as a project.
    void folderPickerRequested();
    // The person chose another way to add a project in the Add Project menu.
    void addProjectRequested(const vosk::AddProjectChoice& choice);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeGreetingArea();
    void wireMoreMenu(MoreMenu* menu);
    void layOut();
    void followEntries();
    void followSelection();
    void addFolder();
    void addProject(const AddProjectChoice& choice);
    // Before the add starts: its analytics, and the projects there are now.
    void beginAdding(const AddProjectChoice& choice);

    duzudevi::ProjectsManager& m_projects;
    WindowNavigation& m_navigation;
    SidebarState& m_state;
    SidebarSettings& m_settings;
    HomeGreetingCover* m_cover;
    HomeAllowanceNote* m_allowanceNote;
    HomeGreetingView* m_greetingView = nullptr;
    HomeGreetingBottle* m_greetingBottle = nullptr;
    QWidget* m_greetingArea;
    SidebarToolbar* m_toolbar;
    SelectionToolbar* m_selectionToolbar;
    ThreadListView* m_list;
    QLabel* m_emptyText;
    NewChatButton* m_newChat;
    DashedArrow* m_arrow;
    HomeAllowanceButton* m_allowanceButton;
    NewProjectsReveal* m_reveal;
    SidebarGeometry m_geometry;
    bool m_hadEntries = false;
    std::function<std::optional<QRect>()> m_tabBarNewChat;
};

} // namespace vosk
