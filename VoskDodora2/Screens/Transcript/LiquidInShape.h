#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QSize>

class QPainter;

namespace vosk {

// Fills the part of a still shape that lies below a moving surface line,
// straight into a kept image one device-pixel column at a time: a pixel
// takes the shape's antialiased coverage, kept for the area's size and
// pixel ratio, times the share of the pixel below the surface at the
// column's middle. A polygon fill cut to the shape through a layer costs a
// painter, an edge per surface sample and a masking pass at every frame.
// GUI thread only.
class LiquidInShape {
public:
    // The shape in the area's own coordinates.
    void setShape(QPainterPath shape);

    // Draws the colour within the shape below the surface (points from left
    // to right, in the area's coordinates; level beyond its ends), over an
    // area of that size whose top-left corner is the painter's origin.
    void draw(QPainter& painter, QSize area, const QPolygonF& surface, const QColor& colour);

private:
    const QImage& coverage(QSize area, qreal ratio);

    QPainterPath m_shape;
    QImage m_coverage;
    QImage m_liquid;
};

} // namespace vosk
