/*
 * Pure geometry for a zooming picture, with no state beyond the returned values. Zoom is counted
 * relative to the fitted size, so zoom 1 is the whole picture.
 */
#include "Screens/FileDetail/ImageZoomFit.h"

#include <algorithm>

namespace vosk {

namespace {

constexpr double leastMaximumZoom = 4;
constexpr double devicePixelsPerPixelAtMaximum = 2;
constexpr double doubleClickTargetZoom = 3;

} // namespace

ImageZoomFit ImageZoomFit::of(QSizeF pixelSize, QSizeF bounds, double displayScale)
{
    // An empty picture or view would make the divisions below meaningless; the default result has
    // fit 0 and maximum zoom 1.
    if (pixelSize.isEmpty() || bounds.isEmpty())
        return {};
    ImageZoomFit result;
    result.fit = std::min(bounds.width() / pixelSize.width(), bounds.height() / pixelSize.height());
    result.fittedSize = pixelSize * result.fit;
    // A 4000x3000 picture in 800x600 at display scale 2 has fit 0.2, so the limit is 2 / 0.4 = 5;
    // a 16x16 one keeps 4.
    result.maximumZoom = std::max(leastMaximumZoom, devicePixelsPerPixelAtMaximum / (result.fit * displayScale));
    result.drawsPixelsSharp = result.fit * displayScale > 1;
    return result;
}

double ImageZoomFit::doubleClickZoom() const
{
    return std::min(maximumZoom, doubleClickTargetZoom);
}

QMarginsF ImageZoomFit::centringInsets(QSizeF bounds, QSizeF content)
{
    const double horizontal = std::max(0.0, (bounds.width() - content.width()) * 0.5);
    const double vertical = std::max(0.0, (bounds.height() - content.height()) * 0.5);
    return {horizontal, vertical, horizontal, vertical};
}

QRectF ImageZoomFit::zoomRect(QPointF location, QSizeF bounds, double zoom)
{
    const QSizeF size = bounds / zoom;
    return {location - QPointF(size.width() / 2, size.height() / 2), size};
}

} // namespace vosk
