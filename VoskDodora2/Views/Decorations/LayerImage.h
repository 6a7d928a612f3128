#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QSize>

// Images that hold a layer of drawing in device pixels, to be laid onto
// painters of the same pixel ratio without scaling.
namespace vosk::LayerImage {

// The whole device pixels an area of that logical size takes.
QSize pixelSize(QSize logical, qreal ratio);

// Makes `image` a clear layer of the logical size at the ratio, in the memory
// it has when the size fits.
void reset(QImage& image, QSize logical, qreal ratio);

// Makes `image` hold at least the logical size at the ratio and clears that
// much of it from its top-left corner, which it returns in device pixels: a
// layer whose size changes from frame to frame keeps its memory, and the
// paint engine that comes with it, as long as it fits.
QRect resetCorner(QImage& image, QSize logical, qreal ratio);

// Makes `image` the antialiased coverage of the shape over the logical size
// at the ratio, unless it already is one of that size; whether it was made.
bool fillCoverage(QImage& image, const QPainterPath& shape, QSize logical, qreal ratio);

} // namespace vosk::LayerImage
