/*
 * Sizes and clears images in device pixels, so that a layer drawn in points lands on whole pixels
 * and its memory is reused between frames.
 */
#include "Views/Decorations/LayerImage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk::LayerImage {

QSize pixelSize(QSize logical, qreal ratio)
{
    // Rounds up to keep a partly covered last pixel: 101 points at ratio 1.25 give 126.25, so 127.
    return {static_cast<int>(std::ceil(logical.width() * ratio)), static_cast<int>(std::ceil(logical.height() * ratio))};
}

void reset(QImage& image, QSize logical, qreal ratio)
{
    const QSize pixels = pixelSize(logical, ratio);
    if (image.size() != pixels)
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
}

QRect resetCorner(QImage& image, QSize logical, qreal ratio)
{
    const QSize pixels = pixelSize(logical, ratio);
    if (image.width() < pixels.width() || image.height() < pixels.height() || image.devicePixelRatio() != ratio) {
        // Grows each side on its own and shrinks neither: a 300 × 100 image asked for 200 × 150
        // becomes 300 × 150.
        image = QImage(pixels.expandedTo(image.size()), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
    }
    // Pixels outside this corner keep old content, so callers must draw from the returned
    // rectangle alone.
    for (int y = 0; y < pixels.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), pixels.width(), QRgb(0));
    return {QPoint(0, 0), pixels};
}

bool fillCoverage(QImage& image, const QPainterPath& shape, QSize logical, qreal ratio)
{
    if (image.size() == pixelSize(logical, ratio) && image.devicePixelRatio() == ratio)
        return false;
    reset(image, logical, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, Qt::white);
    return true;
}

} // namespace vosk::LayerImage
