/*
 * sideColumn reduces the requests to one SideColumn, which dividerHint, columnRoom and the
 * full-screen tests take as input. Widths are handled apart from that: dividerRange sets the
 * bounds that columnWidth clamps to, and columnPlacement turns a width and a share of the slide
 * into whole positions.
 */
#include "Core/Workspace/WorkspaceLayout.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace vosk::WorkspaceLayout {

bool isSideBySide(bool isRegularWidth, std::optional<double> chatSideRoom, double measuredWidth)
{
    // The host's offer replaces the measured width even when it is 0. At regular width 0 and 761
    // pass, while 760 fails.
    const double available = chatSideRoom.value_or(measuredWidth);
    return isRegularWidth && (available == 0 || available >= leastSideBySideWidth);
}

SideColumn sideColumn(const SideColumnRequests& requests)
{
    if (!requests.isSideBySide)
        return SideColumn::none;
    if (requests.showsRuntime)
        return SideColumn::runtime;
    if (requests.changes)
        return SideColumn::changes;
    if (requests.roadmap)
        return SideColumn::roadmap;
    if (requests.linked)
        return SideColumn::linked;
    return SideColumn::none;
}

WidthRange dividerRange(double screenWidth)
{
    // The outer max keeps the maximum from falling below the minimum: a screen of 1200 gives 340
    // to 779, and one of 700 gives 340 to 340, since 700 - 420 - 1 is only 279.
    return {leastColumnWidth, std::max(leastColumnWidth, screenWidth - mainContentRoom - dividerWidth)};
}

double columnWidth(std::optional<double> threadColumnWidth, double runtimeColumnWidth, double screenWidth)
{
    const WidthRange range = dividerRange(screenWidth);
    // On a screen of 1200 a chosen 900 comes out as 779 and a chosen 200 as 340.
    return std::min(std::max(threadColumnWidth.value_or(runtimeColumnWidth), range.minimum), range.maximum);
}

QString dividerHint(SideColumn column)
{
    switch (column) {
    case SideColumn::changes:
        return QCoreApplication::translate("WorkspaceLayout", "Makes the changes wider or narrower.");
    case SideColumn::roadmap:
        return QCoreApplication::translate("WorkspaceLayout", "Makes the roadmap wider or narrower.");
    case SideColumn::linked:
        return QCoreApplication::translate("WorkspaceLayout", "Makes the file wider or narrower.");
    case SideColumn::runtime:
    case SideColumn::none:
        break;
    }
    return QCoreApplication::translate("WorkspaceLayout", "Makes the browser or the simulator wider or narrower.");
}

ColumnPlacement columnPlacement(int screenWidth, int columnWidth, double presented)
{
    // The divider travels with the column: on a screen of 1200 a column of 440 travels 441, so the
    // chat ends at 759 and the column starts at 760. Halfway, 220.5 rounds to 221, giving 979 and
    // 980.
    const int travel = int(std::lround(std::clamp(presented, 0.0, 1.0) * (columnWidth + dividerWidth)));
    return {std::max(0, screenWidth - travel), screenWidth - travel + int(dividerWidth)};
}

double columnRoom(SideColumn column)
{
    return column == SideColumn::none ? 0 : publishedColumnRoom;
}

bool isRuntimeFullScreen(SideColumn column, bool isFullScreenPresented)
{
    return column == SideColumn::runtime && isFullScreenPresented;
}

bool showsFullScreenSidebarButton(
    SideColumn column, bool isFullScreenPresented, std::optional<bool> isThreadsColumnHidden)
{
    return isRuntimeFullScreen(column, isFullScreenPresented) && isThreadsColumnHidden.value_or(false);
}

} // namespace vosk::WorkspaceLayout
