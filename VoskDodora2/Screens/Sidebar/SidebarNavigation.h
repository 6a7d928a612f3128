#pragma once

#include "Core/Application/DeferredWork.h"
#include "Screens/Sidebar/HomeRoutes.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace duzudevi {
class ProjectsManager;
}

namespace vosk {

class AddedProjectsReveal;
class SidebarState;
class WindowNavigation;

// What the sidebar does to its window's place: opening chats and projects'
// chats, starting a new chat, and keeping the place sensible as it changes
// (a blank chat selected in a wide window, an untouched one dropped in a
// narrow one, a deleted chat let go, the project left forgotten, pushed
// chats folded when the window widens) and revealing projects that were
// added while something covered the list. It reads the width class from the
// view through isRegularWidth. Main thread.
class SidebarNavigation final : public QObject {
    Q_OBJECT

public:
    struct Context {
        duzudevi::ProjectsManager& projects;
        WindowNavigation& navigation;
        SidebarState& state;
        std::optional<QString> sceneID;
        std::function<bool()> isRegularWidth;
        // Runs the reveal's wait; tests give virtual time.
        DeferredWork::Schedule schedule;
    };

    explicit SidebarNavigation(Context context, QObject* parent = nullptr);
    ~SidebarNavigation() override;

    // Wide: the chat alone in the threads column, unless it already is.
    // Narrow: pushed over the list.
    void openChat(const QString& chatID, bool opensFiles);
    // A chat row was opened: a chat of a listed project counts as opening it.
    void openChatRow(const QString& chatID);
    // The window's blank chat outside projects.
    void startNewChat();
    // The window's blank chat in the project, or its files.
    void openProjectChat(const QString& projectID, bool opensFiles);
    // In a wide window with nothing selected, selects the window's blank chat
    // without letting it take the keyboard focus.
    void ensureChatSelected();
    // In a window turned narrow, an untouched blank chat outside projects
    // gives way to the list.
    void dropUnusedDraft();
    // A window turned wide shows the last chat of an opened project, or the
    // last of the pushed chats, alone in the threads column.
    void adaptToSplitLayout();
    // The window changed between wide and narrow.
    void widthClassChanged(bool isRegular);

    // The projects there are now become what the reveal compares against.
    void takeSnapshot();
    // Starts the delayed reveal when the list is on screen again.
    void revealAddedProjects();
    void cancelReveal();
    bool isRevealPending() const;
    // The sidebar goes away: no reveal, no snapshot.
    void end();

signals:
    // The projects added since the snapshot, for the list to bring into view.
    void revealNewProjects(const QSet<QString>& newIDs);

private:
    void threadsPathChanged(ThreadsPath oldPath, ThreadsPath newPath);
    void forgetLeftProjectChat(const ThreadsPath& oldPath, const ThreadsPath& newPath);
    void openedProjectChanged(const std::optional<OpenedProject>& oldProject);
    void chatListChanged();
    QSet<QString> projectIDs() const;
    void reveal();
    bool isRegularWidth() const { return m_context.isRegularWidth(); }

    Context m_context;
    AddedProjectsReveal* m_reveal;
    QStringList m_chatIDs;
};

} // namespace vosk
