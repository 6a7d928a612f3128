#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace vosk {

class ProjectBranchState;

// What keeps a folder screen current without the person asking. It calls
// reload when the screen comes into view, once per burst of changes to the
// folder's own entries, when the branch's head moves (not for its first
// value), when the project's repository types change (only for the
// project's top folder), and reload then refreshBranch when fewer of the
// project's chats run than before, when the application becomes active and
// when the screen's window is activated. It lives as long as the screen and
// ends with it. GUI thread only.
class DirectoryRefreshTriggers final : public QObject {
    Q_OBJECT

public:
    struct Folder {
        // Empty for a folder of no project: running chats never reload it.
        QString projectID;
        QString rootURL;
        QString directoryURL;
    };

    DirectoryRefreshTriggers(QWidget* screen, Folder folder, ProjectBranchState* branchState,
                             std::function<void()> reload, std::function<void()> refreshBranch);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadAndRefreshBranch();
    void followWindow();
    void headChanged();
    void runningChatsChanged();
    int runningChatCount() const;

    QWidget* m_screen;
    Folder m_folder;
    QPointer<ProjectBranchState> m_branchState;
    std::function<void()> m_reload;
    std::function<void()> m_refreshBranch;
    QPointer<QWidget> m_window;
    bool m_sawFirstHead = false;
    int m_runningChats = 0;
};

} // namespace vosk
