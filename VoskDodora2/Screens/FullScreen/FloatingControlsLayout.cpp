/*
 * Works out centre points for the floating controls from a corner, the pane's size and an optional
 * drag, keeping no state. Collapsed and expanded positions both start from cornerPoint and are
 * then clamped, the panel to a tighter area because it is larger.
 */
#include "Screens/FullScreen/FloatingControlsLayout.h"

#include <algorithm>

namespace vosk::FloatingControlsLayout {
namespace {

// 16 + 22 = 38 points from an edge to the collapsed control's centre.
constexpr double restInset = edgeMargin + collapsedSide / 2;
// The expanded panel's centre keeps half its height and the margin from
// the top and bottom edges.
constexpr double panelInsetY = edgeMargin + panelHeight / 2;

bool isLeading(Corner corner)
{
    return corner == Corner::topLeading || corner == Corner::bottomLeading;
}

bool isTop(Corner corner)
{
    return corner == Corner::topLeading || corner == Corner::topTrailing;
}

} // namespace

RestArea restArea(const QSizeF& space)
{
    // The outer max keeps each upper bound from falling below its lower one, which std::clamp
    // requires: a pane 30 wide gives -8, raised to 38.
    return {restInset, std::max(space.width() - restInset, restInset), restInset, std::max(space.height() - restInset, restInset)};
}

QPointF clamped(const QPointF& point, const RestArea& area)
{
    return {std::clamp(point.x(), area.minX, area.maxX), std::clamp(point.y(), area.minY, area.maxY)};
}

QPointF cornerPoint(Corner corner, const QSizeF& space)
{
    const RestArea area = restArea(space);
    return {isLeading(corner) ? area.minX : area.maxX, isTop(corner) ? area.minY : area.maxY};
}

QPointF collapsedCentre(Corner corner, const QSizeF& space, std::optional<QPointF> dragTranslation)
{
    const QPointF point = cornerPoint(corner, space);
    if (!dragTranslation)
        return point;
    return clamped(point + *dragTranslation, restArea(space));
}

double panelWidth(int actionCount)
{
    return std::max(actionCount, 1) * actionWidth + edgeMargin;
}

QPointF expandedCentre(Corner corner, const QSizeF& space, int actionCount)
{
    const double halfWidth = panelWidth(actionCount) / 2;
    // Three actions make a panel 268 wide, so in a pane 400 wide its centre stays between 150 and
    // 250, and a trailing corner at 362 is pulled to 250.
    const RestArea panelArea{halfWidth + edgeMargin, std::max(space.width() - edgeMargin - halfWidth, halfWidth + edgeMargin),
                             panelInsetY, std::max(space.height() - panelInsetY, panelInsetY)};
    return clamped(cornerPoint(corner, space), panelArea);
}

QPointF turnedTranslation(const QPointF& translation, bool isQuarterTurned)
{
    // Undoes a clockwise quarter turn: a drag down the screen, (0, 10), becomes (10, 0),
    // rightwards for the controls.
    return isQuarterTurned ? QPointF(translation.y(), -translation.x()) : translation;
}

Corner settledCorner(Corner corner, const QSizeF& space, const QPointF& predictedTranslation)
{
    const RestArea area = restArea(space);
    const QPointF end = clamped(cornerPoint(corner, space) + predictedTranslation, area);
    const bool leading = end.x() < (area.minX + area.maxX) / 2;
    const bool top = end.y() < (area.minY + area.maxY) / 2;
    if (top)
        return leading ? Corner::topLeading : Corner::topTrailing;
    return leading ? Corner::bottomLeading : Corner::bottomTrailing;
}

} // namespace vosk::FloatingControlsLayout
