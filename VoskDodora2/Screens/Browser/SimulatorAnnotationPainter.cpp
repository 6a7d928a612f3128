/*
 * Draws strokes whose points are stored as fractions of the surface, so the same strokes fit a
 * surface of any size. paint derives one width for all of them and picks disc or line by the
 * number of points.
 */
#include "Screens/Browser/SimulatorAnnotationPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace vosk::SimulatorAnnotationPainter {
namespace {

QPointF onSurface(const QPointF& fraction, const QSizeF& surface)
{
    // The fraction (0.5, 0.25) on a 400 by 800 surface lands at (200, 200).
    return {fraction.x() * surface.width(), fraction.y() * surface.height()};
}

void paintDisc(QPainter& painter, const QPointF& centre, double diameter, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

void paintLine(QPainter& painter, const QList<QPointF>& points, const QSizeF& surface, double width,
               const QColor& color)
{
    // Needs at least one point; paint calls this only with two or more.
    QPainterPath path(onSurface(points.first(), surface));
    for (qsizetype index = 1; index < points.size(); ++index)
        path.lineTo(onSurface(points[index], surface));
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A disc drawn before leaves its brush set, which would fill the area the line encloses.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

double strokeWidth(const QSizeF& surface)
{
    // A shorter side of 400 gives 3.6, raised to 4; one of 1000 gives 9.
    return std::max(4.0, 0.009 * std::min(surface.width(), surface.height()));
}

void paint(QPainter& painter, const QList<SimulatorAnnotationStroke>& strokes, const QSizeF& surface,
           const QColor& color)
{
    const double width = strokeWidth(surface);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const SimulatorAnnotationStroke& stroke : strokes) {
        if (stroke.points.size() == 1)
            paintDisc(painter, onSurface(stroke.points.first(), surface), width, color);
        else if (stroke.points.size() > 1)
            paintLine(painter, stroke.points, surface, width, color);
    }
    painter.restore();
}

} // namespace vosk::SimulatorAnnotationPainter
