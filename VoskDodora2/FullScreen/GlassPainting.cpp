/*
 * Lays two translucent fills and a one-wide light stroke over the caller's path, then gives the
 * painter back with its pen and hints unchanged.
 */
#include "FullScreen/GlassPainting.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace vosk::GlassPainting {

void paintGlass(QPainter& painter, const QPainterPath& shape)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, QColor(40, 40, 40, 150));
    painter.fillPath(shape, QColor(0, 0, 0, 38));
    painter.setPen(QPen(QColor(255, 255, 255, 38), 1));
    painter.drawPath(shape);
    painter.restore();
}

} // namespace vosk::GlassPainting
