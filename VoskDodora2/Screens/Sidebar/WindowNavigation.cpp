/*
 * Holds one window's place and announces changes to it. A setter ignores an equal value, stores a
 * new one and only then emits, so a slot that reads the getter sees the new state, and one that
 * sets the same value again causes no loop.
 */
#include "Screens/Sidebar/WindowNavigation.h"

#include <utility>

namespace vosk {

void WindowNavigation::setSelectedTab(HomeTab tab)
{
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    emit selectedTabChanged(tab);
}

void WindowNavigation::setThreadsPath(ThreadsPath path)
{
    if (path == m_threadsPath)
        return;
    // The old path is kept in a local because the member already holds the new one when the slots
    // run.
    ThreadsPath old = std::exchange(m_threadsPath, std::move(path));
    emit threadsPathChanged(old, m_threadsPath);
}

void WindowNavigation::setOpenedProject(std::optional<OpenedProject> project)
{
    if (project == m_openedProject)
        return;
    std::optional<OpenedProject> old = std::exchange(m_openedProject, std::move(project));
    emit openedProjectChanged(old);
}

void WindowNavigation::setThreadsColumnHidden(bool hidden)
{
    if (hidden == m_isThreadsColumnHidden)
        return;
    m_isThreadsColumnHidden = hidden;
    emit threadsColumnHiddenChanged(hidden);
}

} // namespace vosk
