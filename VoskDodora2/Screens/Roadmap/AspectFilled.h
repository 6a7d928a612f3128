#pragma once

#include <QRectF>
#include <QSizeF>

namespace vosk {

// The rectangle an image of this size fills when scaled to cover the box,
// centred on it; what lies outside the box is cut away.
inline QRectF aspectFilled(QSizeF image, const QRectF& box)
{
    const QSizeF filled = image.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    return {box.center() - QPointF(filled.width() / 2, filled.height() / 2), filled};
}

} // namespace vosk
