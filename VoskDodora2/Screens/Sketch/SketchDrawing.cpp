/*
 * Holds strokes as lists of points and derives everything else from the path that pathOf builds
 * for each: what is painted, what the eraser hits and how much room the sketch takes. Colours come
 * from the scheme at drawing time and are not stored with the strokes. render() sets up an image
 * and paints it through the same draw() as the canvas.
 */
#include "Screens/Sketch/SketchDrawing.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace vosk {

QPainterPath SketchDrawing::pathOf(const SketchStroke& stroke)
{
    QPainterPath path;
    if (stroke.points.isEmpty())
        return path;
    path.moveTo(stroke.points.first());
    if (stroke.points.size() == 1) {
        // A tap leaves a dot.
        path.lineTo(stroke.points.first());
        return path;
    }
    // Quadratic curves through the midpoints smooth the jitter of the input.
    for (qsizetype index = 1; index + 1 < stroke.points.size(); ++index) {
        // Each inner point only pulls the curve, which ends halfway to the next one. With points 0
        // to 3, the curves end at the midpoints of 1-2 and 2-3, and the line below finishes at
        // point 3. Two points give just a straight line.
        const QPointF control = stroke.points[index];
        const QPointF next = stroke.points[index + 1];
        path.quadTo(control, (control + next) / 2);
    }
    path.lineTo(stroke.points.last());
    return path;
}

bool SketchDrawing::eraseAt(QPointF point, double radius)
{
    QPainterPath eraser;
    eraser.addEllipse(point, radius, radius);
    const auto before = m_strokes.size();
    // Strokes go as a whole, even if only one end is touched. The path is widened first, so the
    // visible ink counts: with width 5 and radius 8, a stroke is hit up to about 2.5 + 8 = 10.5
    // points from its centre line.
    std::erase_if(m_strokes, [&](const SketchStroke& stroke) {
        QPainterPathStroker stroker;
        stroker.setWidth(stroke.width);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        return stroker.createStroke(pathOf(stroke)).intersects(eraser);
    });
    return m_strokes.size() != before;
}

QRectF SketchDrawing::bounds() const
{
    QRectF united;
    for (const SketchStroke& stroke : m_strokes) {
        if (stroke.points.isEmpty())
            continue;
        // Half the pen width is added on each side. A level line from (0, 0) to (10, 0) with width
        // 5 thus covers 15 by 5 points, where the bare path has no height and would count as
        // empty.
        const double half = stroke.width / 2;
        const QRectF covered = pathOf(stroke).boundingRect().adjusted(-half, -half, half, half);
        united = united.isNull() ? covered : united.united(covered);
    }
    return united;
}

QColor SketchDrawing::paperColor(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(Qt::black) : QColor(Qt::white);
}

QColor SketchDrawing::inkColor(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black);
}

void SketchDrawing::draw(QPainter& painter, ColorScheme scheme) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this, a brush left on the painter would fill the area enclosed by each curve.
    painter.setBrush(Qt::NoBrush);
    for (const SketchStroke& stroke : m_strokes) {
        painter.setPen(QPen(inkColor(scheme), stroke.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(pathOf(stroke));
    }
    painter.restore();
}

QImage SketchDrawing::render(QSizeF size, double scale, ColorScheme scheme) const
{
    // Rounded to whole pixels: 300.25 by 200 points at scale 2 gives 601 by 400, since 600.5
    // rounds up.
    const QSize pixels(static_cast<int>(std::lround(size.width() * scale)),
                       static_cast<int>(std::lround(size.height() * scale)));
    QImage image(pixels, QImage::Format_RGB32);
    // Set before the painter is opened, so that it works in points and the strokes need no scaling
    // of their own.
    image.setDevicePixelRatio(scale);
    image.fill(paperColor(scheme));
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), size);
    painter.setClipRect(area);
    draw(painter, scheme);
    return image;
}

} // namespace vosk
