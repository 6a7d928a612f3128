#pragma once

#include <QPainterPath>
#include <QRectF>

#include <optional>

// The liquid of the small flat bottle (NoltBottleShape): a body with a
// gently waved surface that stands higher the fuller the bottle is. Shares
// of the rectangle, like the outline; the wave does not move, so a level
// always gives the same shape.
namespace vosk::NoltFillShape {

// Where the surface lies for a level, as shares of the height from the top.
struct Surface {
    double height = 0;
    double amplitude = 0;

    bool operator==(const Surface&) const = default;
};

// None for a level too low to draw (at most 0.001, negative or not a
// number); a level above 1 counts as 1.
std::optional<Surface> surface(double level);

// The liquid in the rectangle: its bottom corners and 25 surface points;
// empty where surface() is none.
QPainterPath path(const QRectF& rect, double level);

} // namespace vosk::NoltFillShape
