#include "Screens/NoltBottle/NoltColors.h"
#include "Screens/NoltBottle/VoskBottleNoltFill.h"

#include "Core/NoltDrink/NoltDrink.h"
#include "Screens/NoltBottle/VoskBottleShape.h"
#include "Views/Style/NoltFlavor.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace vosk {
namespace {

using NoltColors::mixed;
using NoltColors::withAlpha;

constexpr double glassThickness = 0.945;
constexpr double syrupTint = 0.3;
constexpr double shadeShare = 0.3;

double highestPoint(const NoltFillArguments& arguments)
{
    double top = arguments.surface.front().y();
    for (const QPointF& point : arguments.surface)
        top = std::min(top, point.y());
    return top;
}

} // namespace

NoltFillArguments NoltFillArguments::of(const NoltDrink& drink, const NoltLook& look, const QRectF& bottle)
{
    NoltFillArguments arguments;
    arguments.surface = NoltSurfaceLine::inRect(drink.slosh, bottle);
    arguments.tone = look.tone;
    // A latte starts as its shot and turns into the drink as it pours.
    if (look.shotTone)
        arguments.tone = mixed(*look.shotTone, look.tone, drink.latteMix);
    if (const auto syrup = drink.syrup(); syrup && look.syrupTone)
        arguments.tone = mixed(arguments.tone, *look.syrupTone, syrup->mix * syrupTint);
    arguments.shade = look.shade;
    arguments.bodyDepth = look.bodyDepth;
    arguments.foamHeight = look.foamHeight * drink.foamShare * bottle.height();
    arguments.foamTone = look.foamTone;
    arguments.layerTone = look.layerTone;
    arguments.layerShare = drink.layerShare;
    arguments.layerSpread = drink.layerSpread;
    arguments.froth = drink.slosh.froth;
    arguments.gloss = look.gloss;
    return arguments;
}

namespace VoskBottleNoltFill {

QPainterPath interior(const QRectF& bottle)
{
    const double width = bottle.width() * glassThickness;
    return VoskBottleShape::path(QRectF(bottle.center().x() - width / 2, bottle.top(), width, bottle.height()));
}

QPainterPath liquid(const NoltFillArguments& arguments, const QRectF& bottle)
{
    // Under the line, reaching past the glass so that the clip alone shapes the walls.
    QPainterPath under(QPointF(bottle.left() - bottle.width(), arguments.surface.front().y()));
    for (const QPointF& point : arguments.surface)
        under.lineTo(point);
    under.lineTo(QPointF(bottle.right() + bottle.width(), arguments.surface.back().y()));
    under.lineTo(QPointF(bottle.right() + bottle.width(), bottle.bottom() + 1));
    under.lineTo(QPointF(bottle.left() - bottle.width(), bottle.bottom() + 1));
    under.closeSubpath();
    return under.intersected(interior(bottle));
}

void paint(QPainter& painter, const NoltFillArguments& arguments, const QRectF& bottle)
{
    const QPainterPath shape = liquid(arguments, bottle);
    if (shape.isEmpty())
        return;
    const double top = highestPoint(arguments);
    const double depth = std::max(bottle.bottom() - top, 1.0);
    painter.save();
    painter.setClipPath(shape);

    QLinearGradient body(0, top, 0, bottle.bottom());
    if (arguments.layerTone && arguments.layerShare > 0) {
        body.setColorAt(0, *arguments.layerTone);
        body.setColorAt(std::clamp(arguments.layerShare, 0.0, 1.0), *arguments.layerTone);
        body.setColorAt(std::clamp(arguments.layerShare + arguments.layerSpread * (1 - arguments.layerShare), 0.0, 1.0), arguments.tone);
    } else {
        body.setColorAt(0, arguments.tone);
    }
    body.setColorAt(1, mixed(arguments.tone, arguments.shade, shadeShare * arguments.bodyDepth));
    painter.fillRect(QRectF(bottle.left(), top, bottle.width(), depth + 1), body);

    if (arguments.gloss > 0) {
        // A soft highlight down the left of the body.
        QLinearGradient gloss(bottle.left(), 0, bottle.center().x(), 0);
        gloss.setColorAt(0.2, withAlpha(Qt::white, 0.35 * arguments.gloss));
        gloss.setColorAt(1, withAlpha(Qt::white, 0));
        painter.fillRect(QRectF(bottle.left(), top, bottle.width() / 2, depth + 1), gloss);
    }
    QPainterPath surface;
    surface.moveTo(arguments.surface.front());
    for (const QPointF& point : arguments.surface)
        surface.lineTo(point);
    if (arguments.foamHeight > 0)
        painter.strokePath(surface.translated(0, arguments.foamHeight / 2), QPen(arguments.foamTone, arguments.foamHeight));
    if (arguments.froth > 0) {
        const double froth = arguments.froth * bottle.height() * 0.06;
        painter.strokePath(surface.translated(0, froth / 2), QPen(withAlpha(Qt::white, 0.85 * arguments.froth), froth));
    }
    painter.restore();
}

} // namespace VoskBottleNoltFill
} // namespace vosk
