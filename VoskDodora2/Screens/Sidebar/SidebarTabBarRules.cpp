/*
 * Answers from a plain Snapshot which tab bar shows; the window's width splits the answer, so
 * whenever showsTabBar is true exactly one of the floating and plain bars shows.
 */
#include "Screens/Sidebar/SidebarTabBarRules.h"

namespace vosk::SidebarTabBarRules {

bool showsTabBar(const Snapshot& snapshot)
{
    if (snapshot.selectedTab == HomeTab::integrations)
        return true;
    if (snapshot.isSelecting)
        return false;
    // In a wide window an open chat does not hide the tabs.
    return snapshot.isRegularWidth || snapshot.isThreadsPathEmpty;
}

bool showsFloatingBar(const Snapshot& snapshot)
{
    return snapshot.isRegularWidth && showsTabBar(snapshot);
}

bool showsPlainBar(const Snapshot& snapshot)
{
    if (snapshot.isRegularWidth)
        return false;
    if (snapshot.selectedTab == HomeTab::integrations)
        return true;
    return !snapshot.isSelecting && snapshot.isThreadsPathEmpty;
}

int bottomRoom(const Snapshot& snapshot)
{
    return showsFloatingBar(snapshot) ? floatingBarRoom : 0;
}

} // namespace vosk::SidebarTabBarRules
