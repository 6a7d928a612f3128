#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QSize>

#include <functional>

class QPainter;

namespace vosk {

// Draws content that moves every frame inside a shape that stands still: the
// shape's antialiased coverage is drawn once for an area's size and pixel
// ratio and kept, and each frame the content is drawn, over the part asked
// for only, into a small layer that is then cut to that coverage (outside
// the columns the shape covers whole) and laid onto the painter. A clip path
// would be filled in again at every paint, and the raster engine hands a
// fill through its many edge spans to its threads, which costs more than the
// drawing. GUI thread only.
class ShapeMaskedLayer {
public:
    using Content = std::function<void(QPainter&)>;

    // The shape in the area's own coordinates; its fill rule counts.
    explicit ShapeMaskedLayer(QPainterPath shape = {});

    const QPainterPath& shape() const { return m_shape; }
    void setShape(QPainterPath shape);

    // Draws the content (given a painter in the area's coordinates, over a
    // clear layer) inside the shape, within `part` of an area of that size
    // whose top-left corner is the painter's origin, at the pixel ratio of
    // the painter's device.
    void draw(QPainter& painter, QSize area, const QRect& part, const Content& content);
    // Whether the shape covers the whole of `part` of an area of that size
    // at the ratio, so that content drawn there needs no cutting.
    bool coversWhole(QSize area, const QRect& part, qreal ratio);

private:
    const QImage& coverage(QSize area, qreal ratio);

    QPainterPath m_shape;
    QImage m_coverage;
    // The widest run of whole columns, in the area's coordinates, that the
    // shape covers from top to bottom; empty when there is none.
    QRect m_solid;
    // Kept from frame to frame; made again only when a part does not fit.
    QImage m_layer;
};

} // namespace vosk
