#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

// Soft shadows of rounded shapes drawn from a blurred silhouette that is
// made once per size and kept, so that many chips and thumbnails on screen
// cost one image blit each instead of an offscreen render per paint.
namespace vosk::BlurredShadow {

// The blurred silhouette of a rounded rectangle of that size in device
// pixels, opaque black where the shape is; grown by the blur on every side.
QImage mask(QSizeF size, double cornerRadius, double blurRadius, qreal devicePixelRatio);
// How far the mask reaches beyond the shape on each side, in points.
double spread(double blurRadius);
// Draws the black shadow of the rounded rectangle at that opacity, moved by
// the offset.
void paint(QPainter& painter, const QRectF& rect, double cornerRadius, double opacity, double blurRadius,
           QPointF offset);

} // namespace vosk::BlurredShadow
