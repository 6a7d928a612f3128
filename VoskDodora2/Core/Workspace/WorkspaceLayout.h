#pragma once

#include <QString>

#include <optional>

// The workspace's layout rules: when the chat and a side column stand side
// by side, which side column shows, how wide it is, and what the screen
// tells its host. Pure functions of plain values, so the screen reruns them
// on every change of its state.
namespace vosk::WorkspaceLayout {

// A screen at least this wide (or not measured yet, 0) fits a side column.
inline constexpr double leastSideBySideWidth = 761;
inline constexpr double leastColumnWidth = 340;
// Kept for the main content beside a side column, and the divider's own.
inline constexpr double mainContentRoom = 420;
inline constexpr double dividerWidth = 1;
// What the host is told to make room for while a side column shows.
inline constexpr double publishedColumnRoom = 341;
inline constexpr double defaultColumnWidth = 440;
inline constexpr int fullScreenSidebarButtonInset = 16;

// The one side column that shows, at most.
enum class SideColumn { none, runtime, changes, roadmap, linked };

// What asks for a side column; the first that holds, in this order, wins.
struct SideColumnRequests {
    bool isSideBySide = false;
    bool showsRuntime = false;
    bool changes = false;
    bool roadmap = false;
    bool linked = false;
};

struct WidthRange {
    double minimum = 0;
    double maximum = 0;

    bool operator==(const WidthRange&) const = default;
};

// Regular width, and the room the host offers (else the measured width) is
// 0 or at least 761.
bool isSideBySide(bool isRegularWidth, std::optional<double> chatSideRoom, double measuredWidth);
SideColumn sideColumn(const SideColumnRequests& requests);
// The divider's range: 340 to the larger of 340 and the screen's width less
// the main content's room and the divider.
WidthRange dividerRange(double screenWidth);
// The chosen width (this chat's when it has one) brought into the range.
// The stored widths stay as they are: a narrow screen never rewrites them.
double columnWidth(std::optional<double> threadColumnWidth, double runtimeColumnWidth, double screenWidth);
// Where the chat's trailing edge and the side column's leading edge stand
// while the column is that share of the way in (0 out of sight beyond the
// trailing edge, 1 in place): the column and its divider follow the chat's
// edge. A share outside 0 and 1 counts as the nearer end.
struct ColumnPlacement {
    int chatWidth = 0;
    int columnX = 0;

    bool operator==(const ColumnPlacement&) const = default;
};
ColumnPlacement columnPlacement(int screenWidth, int columnWidth, double presented);
// The divider's accessible hint for the column it resizes.
QString dividerHint(SideColumn column);
// 341 while a side column shows, else 0.
double columnRoom(SideColumn column);
// The runtime fills the screen: it is the side column and full screen is on.
bool isRuntimeFullScreen(SideColumn column, bool isFullScreenPresented);
// The full-screen runtime offers the threads column's button only while the
// window has a threads column and it is hidden.
bool showsFullScreenSidebarButton(
    SideColumn column, bool isFullScreenPresented, std::optional<bool> isThreadsColumnHidden);

} // namespace vosk::WorkspaceLayout
