#pragma once

#include "Views/Controls/HomeTab.h"

// Which tab bar the sidebar's column shows: its own floating bar in a wide
// window, the plain bar at the bottom of a narrow one while the list shows.
namespace vosk::SidebarTabBarRules {

// Room kept free at the bottom of the pages for the floating bar.
inline constexpr int floatingBarRoom = 58;

struct Snapshot {
    HomeTab selectedTab = HomeTab::threads;
    bool isRegularWidth = false;
    bool isSelecting = false;
    bool isThreadsPathEmpty = true;
};

// Whether the sidebar offers its tabs at all now.
bool showsTabBar(const Snapshot& snapshot);
// The floating bar of a wide window.
bool showsFloatingBar(const Snapshot& snapshot);
// The plain bar of a narrow window: hidden while selecting or while a chat
// is pushed over the list; on the integrations pages it always shows.
bool showsPlainBar(const Snapshot& snapshot);
int bottomRoom(const Snapshot& snapshot);

} // namespace vosk::SidebarTabBarRules
