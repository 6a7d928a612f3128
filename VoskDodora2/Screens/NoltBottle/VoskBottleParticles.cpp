/*
 * Paints the solid things in a drink, and the syrup on its glass, over the liquid. The entry point
 * clips the painter to the inside of the bottle and calls three helpers in turn: pearls, then ice,
 * then syrup, so that later ones cover earlier ones. Pearls and ice come already measured for the
 * bottle's height and just need its top-left corner added; syrup comes in shares of that height
 * and is scaled here.
 */
#include "Screens/NoltBottle/NoltColors.h"
#include "Screens/NoltBottle/VoskBottleParticles.h"

#include "Core/NoltDrink/NoltBottleFrame.h"
#include "Core/NoltDrink/NoltDrink.h"
#include "Screens/NoltBottle/VoskBottleNoltFill.h"
#include "Views/Style/NoltFlavor.h"

#include <QPainter>

#include <cmath>

namespace vosk {
namespace {

using NoltColors::withAlpha;

void paintIce(QPainter& painter, const NoltIce& ice, const QRectF& bottle)
{
    // The painter is moved to the cube's centre before it turns, so the square below is drawn
    // around the origin and spins about its own middle. The angle is in radians, while the painter
    // takes degrees.
    for (const NoltIce::Drawn& cube : ice.drawn(bottle.height())) {
        painter.save();
        painter.translate(bottle.topLeft() + QPointF(cube.center.dx, cube.center.dy));
        painter.rotate(cube.angle * 180 / M_PI);
        const double half = cube.size * 0.5;
        painter.setBrush(withAlpha(Qt::white, 0.4));
        painter.setPen(QPen(withAlpha(Qt::white, 0.75), std::max(cube.size * 0.04, 0.5)));
        painter.drawRoundedRect(QRectF(-half, -half, cube.size, cube.size), cube.size * 0.18, cube.size * 0.18);
        painter.restore();
    }
}

// Sets the brush but not the pen, so it relies on the caller having switched the pen off. A pearl
// at depth 0 gets alpha 1, one at depth 1 gets 0.55.
void paintPearl(QPainter& painter, QPointF centre, double radius, double depth, const QColor& tone)
{
    // Pearls further back look paler through the tea.
    painter.setBrush(withAlpha(tone, 1 - 0.45 * depth));
    painter.drawEllipse(centre, radius, radius);
}

void paintPearls(QPainter& painter, const NoltPearls& pearls, const QColor& tone, const QRectF& bottle)
{
    painter.setPen(Qt::NoPen);
    const std::vector<float> data = pearls.instanceData(bottle.height());
    // Four floats describe one pearl: x, y, radius and depth. The bound needs a whole group, so
    // with 10 floats the loop reads the groups at 0 and 4 and stops at 8. A radius of 0 or less
    // marks a group that isn't drawn.
    for (std::size_t index = 0; index + 3 < data.size(); index += 4) {
        if (data[index + 2] > 0)
            paintPearl(painter, bottle.topLeft() + QPointF(data[index], data[index + 1]), data[index + 2], data[index + 3], tone);
    }
    for (const NoltPearls::Falling& pearl : pearls.falling(bottle.height()))
        paintPearl(painter, bottle.topLeft() + QPointF(pearl.center.dx, pearl.center.dy), pearl.radius, pearl.depth, tone);
}

void paintSyrup(QPainter& painter, const NoltSyrup& syrup, const QColor& tone, const QRectF& bottle)
{
    for (const NoltSyrup::Streak& streak : syrup.streaks) {
        // Only the streaks on the front of the glass show.
        if (std::cos(streak.angle) < 0)
            continue;
        // The sine of the angle spreads streaks across the glass: angle 0 lies on the centre line,
        // a quarter turn at the wall. Both x and y are shares of the height, hence the one factor
        // for both.
        const auto placeAt = [&](double y) {
            const double x = NoltBottleFrame::centre + NoltBottleFrame::glassHalfWidth(y) * std::sin(streak.angle);
            return bottle.topLeft() + QPointF(x, y) * bottle.height();
        };
        painter.setPen(QPen(tone, std::max(streak.width * bottle.height(), 0.5), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(placeAt(streak.top), placeAt(streak.end));
    }
}

} // namespace

namespace VoskBottleParticles {

void paint(QPainter& painter, const NoltDrink& drink, const NoltLook& look, const QRectF& bottle)
{
    // Saving here and restoring at the end keeps the clip, pens and brushes from reaching what the
    // caller paints next.
    painter.save();
    painter.setClipPath(VoskBottleNoltFill::interior(bottle));
    if (drink.pearls && look.pearlTone)
        paintPearls(painter, *drink.pearls, *look.pearlTone, bottle);
    if (drink.ice)
        paintIce(painter, *drink.ice, bottle);
    if (const auto syrup = drink.syrup(); syrup && look.syrupTone)
        paintSyrup(painter, *syrup, *look.syrupTone, bottle);
    painter.restore();
}

} // namespace VoskBottleParticles
} // namespace vosk
