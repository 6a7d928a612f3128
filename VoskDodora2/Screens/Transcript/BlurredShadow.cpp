/*
 * Draws a black rounded rectangle into a transparent image, blurs it and blits the result where a
 * shape's shadow belongs. paint() asks mask() for the image at the paint device's pixel ratio, and
 * both take the margin from spread(), so the shape inside the mask lands exactly on the rectangle
 * plus the offset. Finished masks stay in a cache that callers share.
 */
#include "Screens/Transcript/BlurredShadow.h"

#include "Views/Animation/Motion.h"
#include "Views/Style/ContinuousRoundedRect.h"

#include <QCache>
#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace vosk::BlurredShadow {

namespace {

// A shadow's radius reads as about two standard deviations of its blur; three
// box passes of radius r spread like a Gaussian of sqrt(r (r + 1)).
int boxRadius(double blurRadius, qreal devicePixelRatio)
{
    // A blur of 8 at ratio 2 gives a box radius of 8; the lower bound of 1 keeps a tiny blur from
    // vanishing.
    return qMax(1, int(std::lround(blurRadius * devicePixelRatio / 2.0)));
}

} // namespace

double spread(double blurRadius)
{
    // A blur of 8 reaches 13 points: 12 and one to spare.
    return std::ceil(blurRadius * 1.5) + 1;
}

QImage mask(QSizeF size, double cornerRadius, double blurRadius, qreal devicePixelRatio)
{
    static QCache<QString, QImage> cache(256);
    const QString key = QStringLiteral("%1x%2 r%3 b%4 @%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(blurRadius)
                            .arg(devicePixelRatio);
    if (const QImage* cached = cache.object(key))
        return *cached;

    const double margin = spread(blurRadius);
    const QSize pixels = (QSizeF(size.width() + 2 * margin, size.height() + 2 * margin) * devicePixelRatio)
                             .toSize()
                             .expandedTo(QSize(1, 1));
    QImage silhouette(pixels, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the blur reads the pixels.
        QPainter painter(&silhouette);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        painter.fillPath(ContinuousRoundedRect::path(QRectF(QPointF(margin, margin), size), cornerRadius), Qt::black);
    }
    QImage blurred = blurRadius > 0 ? Motion::boxBlurred(silhouette, boxRadius(blurRadius, devicePixelRatio))
                                    : silhouette;
    // If the blur yields no image, the sharp silhouette stands in.
    if (blurred.isNull())
        blurred = silhouette;
    // Set before caching, so that cached copies too are drawn at their size in points.
    blurred.setDevicePixelRatio(devicePixelRatio);
    // The cache owns this copy and deletes it on eviction.
    cache.insert(key, new QImage(blurred));
    return blurred;
}

void paint(QPainter& painter, const QRectF& rect, double cornerRadius, double opacity, double blurRadius,
           QPointF offset)
{
    if (rect.isEmpty() || opacity <= 0)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double margin = spread(blurRadius);
    const QImage shadow = mask(rect.size(), cornerRadius, blurRadius, ratio);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(rect.topLeft() + offset - QPointF(margin, margin), shadow);
    painter.restore();
}

} // namespace vosk::BlurredShadow
