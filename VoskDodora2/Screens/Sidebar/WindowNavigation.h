#pragma once

#include "Screens/Sidebar/HomeRoutes.h"

#include <QObject>

#include <optional>

namespace vosk {

// Where one chat window is: the sidebar's tab, the chats pushed onto its
// threads column, the project opened over the home screen, and whether the
// threads column is hidden. The window's root owns it; the sidebar changes
// it as the person navigates. Each setter tells only of a real change, with
// the value it replaced. Main thread.
class WindowNavigation final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    HomeTab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(HomeTab tab);

    const ThreadsPath& threadsPath() const { return m_threadsPath; }
    void setThreadsPath(ThreadsPath path);

    const std::optional<OpenedProject>& openedProject() const { return m_openedProject; }
    void setOpenedProject(std::optional<OpenedProject> project);

    bool isThreadsColumnHidden() const { return m_isThreadsColumnHidden; }
    void setThreadsColumnHidden(bool hidden);

signals:
    void selectedTabChanged(HomeTab tab);
    void threadsPathChanged(const ThreadsPath& oldPath, const ThreadsPath& newPath);
    void openedProjectChanged(const std::optional<OpenedProject>& oldProject);
    void threadsColumnHiddenChanged(bool hidden);

private:
    HomeTab m_selectedTab = HomeTab::threads;
    ThreadsPath m_threadsPath;
    std::optional<OpenedProject> m_openedProject;
    bool m_isThreadsColumnHidden = false;
};

} // namespace vosk
