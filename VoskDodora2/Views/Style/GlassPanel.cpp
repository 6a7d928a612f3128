/*
 * Paints a translucent panel in any given path by layering fill, tint, pressed shade and edge,
 * with colours chosen by scheme.
 */
#include "Views/Style/GlassPanel.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace vosk::GlassPanel {
Glass glass(ColorScheme scheme)
{
    if (scheme == ColorScheme::dark)
        return {QColor(40, 40, 40, 150), QColor(0, 0, 0, 38), QColor(255, 255, 255, 38)};
    return {QColor(250, 250, 252, 200), QColor(Qt::transparent), QColor(0, 0, 0, 26)};
}

QPainterPath capsule(const QRectF& rect)
{
    // Half the height as radius makes both ends semicircles when the rectangle is at least as wide
    // as high.
    const double radius = rect.height() / 2;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void paint(QPainter& painter, const QPainterPath& shape, ColorScheme scheme, bool isPressed)
{
    const Glass look = glass(scheme);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, look.fill);
    // The light look has a fully transparent tint, so this pass is skipped.
    if (look.tint.alpha() > 0)
        painter.fillPath(shape, look.tint);
    if (isPressed)
        painter.fillPath(shape, scheme == ColorScheme::dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 14));
    // Drawn last, so the fills do not cover the edge.
    painter.setPen(QPen(look.edge, 1));
    painter.drawPath(shape);
    painter.restore();
}

} // namespace vosk::GlassPanel
