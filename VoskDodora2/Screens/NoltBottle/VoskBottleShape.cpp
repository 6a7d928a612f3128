/*
 * Turns the bottle's profile, a list of heights with half widths, into a closed outline scaled to
 * a rectangle.
 */
#include "Screens/NoltBottle/VoskBottleShape.h"

#include "Core/NoltDrink/NoltBottleProfile.h"

namespace vosk::VoskBottleShape {
namespace {

using NoltBottleProfile::Row;
using NoltBottleProfile::rows;

// The side is -1 for left and 1 for right of the centre line.
QPointF pointOf(const Row& row, double side, const QRectF& rect)
{
    return {rect.center().x() + side * row.halfWidth / NoltBottleProfile::designWidth * rect.width(),
            rect.top() + (row.y - NoltBottleProfile::designTop) / NoltBottleProfile::designHeight * rect.height()};
}

} // namespace

QPainterPath path(const QRectF& rect)
{
    // Starts at the first row's left point, follows the right side in row order and returns along
    // the left in reverse, so the last point meets the first. The profile needs at least one row.
    QPainterPath outline(pointOf(rows.front(), -1, rect));
    for (const Row& row : rows)
        outline.lineTo(pointOf(row, 1, rect));
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        outline.lineTo(pointOf(*row, -1, rect));
    outline.closeSubpath();
    return outline;
}

} // namespace vosk::VoskBottleShape
