/*
 * Turns stage positions into fractions of the screen and names the edge and the turn that go with
 * them. The functions keep no state, and edgeOf and mirrored expect fractions such as unitPoint
 * returns.
 */
#include "Screens/WorkspaceRuntime/LocalSimulatorStageInput.h"

#include <algorithm>

namespace vosk::LocalSimulatorStageInput {

namespace {

double unitOf(double value, double extent)
{
    // An extent of 1 or less is not divided by, which keeps an empty stage from dividing by zero.
    const double unit = extent > 1 ? value / extent : value;
    return std::clamp(unit, 0.0, 1.0);
}

} // namespace

QPointF unitPoint(QPointF location, QSizeF stageSize)
{
    return {unitOf(location.x(), stageSize.width()), unitOf(location.y(), stageSize.height())};
}

std::optional<QString> edgeOf(QPointF unit, QSizeF pointSize)
{
    const double width = pointSize.width();
    const double height = pointSize.height();
    if (width <= 0 || height <= 0)
        return std::nullopt;
    // At 800 points high, y 0.005 lies 4 points down and counts as top, even in a corner.
    if (unit.y() * height <= edgeReach)
        return QStringLiteral("top");
    if ((1 - unit.y()) * height <= edgeReach)
        return QStringLiteral("bottom");
    if (unit.x() * width <= edgeReach)
        return QStringLiteral("left");
    if ((1 - unit.x()) * width <= edgeReach)
        return QStringLiteral("right");
    return std::nullopt;
}

QPointF mirrored(QPointF unit)
{
    return {1 - unit.x(), 1 - unit.y()};
}

int degreesOf(const QString& rotation)
{
    if (rotation == QStringLiteral("rot90"))
        return 90;
    if (rotation == QStringLiteral("rot180"))
        return 180;
    // A quarter turn back is -90, not 270; the stage tests for 90 and -90 when it swaps width and
    // height.
    if (rotation == QStringLiteral("rot270"))
        return -90;
    return 0;
}

} // namespace vosk::LocalSimulatorStageInput
