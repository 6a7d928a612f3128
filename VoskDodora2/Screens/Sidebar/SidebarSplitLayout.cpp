/*
 * Computes the column's limits, its laid-out width and the chat's side room from the row's width
 * alone, without keeping anything.
 */
#include "Screens/Sidebar/SidebarSplitLayout.h"

#include <algorithm>

namespace vosk::SidebarSplitLayout {

ColumnWidthRange sidebarWidthRange(double splitWidth, double runtimeColumnRoom)
{
    double upper = maximumColumnWidth;
    if (splitWidth > 0)
        upper = std::min(splitWidth - minimumDetailWidth - runtimeColumnRoom, maximumColumnWidth);
    // The column's minimum wins over the chat's. Without runtime room, a row of 800 gives an upper
    // limit of 380, while 700 gives 280, raised to 320.
    return {minimumColumnWidth, std::max(upper, minimumColumnWidth)};
}

double columnWidth(double storedWidth, double splitWidth, double runtimeColumnRoom)
{
    return sidebarWidthRange(splitWidth, runtimeColumnRoom).clamped(storedWidth);
}

std::optional<double> chatSideRoomValue(double splitWidth, bool isThreadsColumnHidden)
{
    if (splitWidth <= 0)
        return std::nullopt;
    if (isThreadsColumnHidden)
        return splitWidth;
    // A row of 1000 leaves 679.
    return splitWidth - minimumColumnWidth - dividerWidth;
}

} // namespace vosk::SidebarSplitLayout
