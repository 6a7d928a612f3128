#include "Screens/Browser/PagePicturePainter.h"

#include <QPainter>

namespace vosk::PagePicturePainter {

QRectF fittedRect(const QSizeF& picture, const QRectF& area)
{
    QRectF fitted(QPointF(), picture.scaled(area.size(), Qt::KeepAspectRatio));
    fitted.moveCenter(area.center());
    return fitted;
}

void paint(QPainter& painter, const QImage& picture, const QRectF& area, const QColor& background)
{
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        painter.fillRect(area, background);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture may carry a device pixel ratio; fit it by its points.
    painter.drawImage(fittedRect(picture.deviceIndependentSize(), area), picture);
    painter.restore();
}

} // namespace vosk::PagePicturePainter
