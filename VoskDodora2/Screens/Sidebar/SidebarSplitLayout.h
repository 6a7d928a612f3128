#pragma once

#include "Views/Controls/ColumnDividerDrag.h"

#include <optional>

// How a wide window shares its width between the threads column and the
// chat beside it. The stored width is only ever read through these limits,
// never rewritten by them, so a narrow window does not undo the person's
// choice.
namespace vosk::SidebarSplitLayout {

inline constexpr double minimumColumnWidth = 320;
inline constexpr double maximumColumnWidth = 560;
// What the chat keeps beside the column, besides the runtime column's room.
inline constexpr double minimumDetailWidth = 420;
inline constexpr double dividerWidth = 1;

// The hiding and showing of the column, and the runtime column's room.
inline constexpr double springResponse = 0.35;
inline constexpr double springDampingFraction = 0.85;

// The limits of the column for a row of splitWidth (0: not measured yet).
ColumnWidthRange sidebarWidthRange(double splitWidth, double runtimeColumnRoom);

// The width the column is laid out at.
double columnWidth(double storedWidth, double splitWidth, double runtimeColumnRoom);

// The room beside the chat column handed to the workspace; none before the
// row was measured. With the column shown it counts the narrowest column,
// whatever the column's width, so the chat's layout does not follow a drag.
std::optional<double> chatSideRoomValue(double splitWidth, bool isThreadsColumnHidden);

} // namespace vosk::SidebarSplitLayout
