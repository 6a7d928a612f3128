#include "Screens/Browser/PagePicturePainter.h"

#include <QPainter>

namespace vosk::PagePicturePainter {

QRectF fittedRect(const QSizeF& picture, const QRectF& area)
{
    QRectF fitted(QPointF(), picture.scaled(area.size(), Qt::KeepAspectRatio));
    fitted.moveCenter(area.center());
    return fitted;
}

void paint(QPainter& painter, const QImage& picture, const QRectF& area, const QColor& background, bool isTurned)
{
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
        painter.fillRect(area, background);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF upright = area;
    if (isTurned) {
        // The picture is in the page's own axes: turn it about the centre
        // into the area it shows in.
        painter.translate(area.center());
        painter.rotate(90);
        painter.translate(-area.center());
        upright = QRectF(QPointF(), area.size().transposed());
        upright.moveCenter(area.center());
    }
    // The picture may carry a device pixel ratio; fit it by its points.
    painter.drawImage(fittedRect(picture.deviceIndependentSize(), upright), picture);
    painter.restore();
}

} // namespace vosk::PagePicturePainter
