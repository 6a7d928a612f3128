/*
 * Builds the bottle outline from fixed shares of a rectangle, and a smaller copy of it by scaling
 * about the centre. Both come from the same points, so a change to the outline carries over to the
 * inset one.
 */
#include "Screens/NoltBottle/NoltBottleShape.h"

#include <QTransform>

namespace vosk::NoltBottleShape {

QPainterPath path(const QRectF& rect)
{
    const auto at = [&rect](double x, double y) {
        return QPointF(rect.left() + x * rect.width(), rect.top() + y * rect.height());
    };
    // The path runs clockwise from the top centre; each point on the right has a partner at 1 - x
    // on the left, and both must change together.
    QPainterPath outline(at(0.5, 0));
    outline.lineTo(at(0.8, 0));
    outline.quadTo(at(0.878, 0), at(0.878, 0.042));
    outline.lineTo(at(0.878, 0.082));
    outline.quadTo(at(0.878, 0.112), at(0.805, 0.118));
    outline.lineTo(at(0.805, 0.165));
    outline.cubicTo(at(0.83, 0.27), at(1, 0.3), at(1, 0.43));
    outline.lineTo(at(1, 0.85));
    outline.cubicTo(at(1, 0.955), at(0.93, 1), at(0.8, 1));
    outline.lineTo(at(0.2, 1));
    outline.cubicTo(at(0.07, 1), at(0, 0.955), at(0, 0.85));
    outline.lineTo(at(0, 0.43));
    outline.cubicTo(at(0, 0.3), at(0.17, 0.27), at(0.195, 0.165));
    outline.lineTo(at(0.195, 0.118));
    outline.quadTo(at(0.122, 0.112), at(0.122, 0.082));
    outline.lineTo(at(0.122, 0.042));
    outline.quadTo(at(0.122, 0), at(0.2, 0));
    outline.closeSubpath();
    return outline;
}

QPainterPath insetPath(const QRectF& rect, double inset)
{
    // Applied to a point, these run last to first: centre to origin, shrink, move back. With a
    // width of 100 and an inset of 5 the factor is 0.9, so the left edge moves from 0 to 5. The
    // neck, nearer the centre, moves less. The rectangle must have a width and a height above 0,
    // as both divide.
    QTransform scale;
    scale.translate(rect.center().x(), rect.center().y());
    scale.scale((rect.width() - 2 * inset) / rect.width(), (rect.height() - 2 * inset) / rect.height());
    scale.translate(-rect.center().x(), -rect.center().y());
    QPainterPath inner = scale.map(path(rect));
    inner.setFillRule(Qt::WindingFill);
    return inner;
}

} // namespace vosk::NoltBottleShape
