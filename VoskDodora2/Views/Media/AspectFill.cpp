/*
 * Computes the centred crop of a picture that covers an area.
 */
#include "Views/Media/AspectFill.h"

#include <algorithm>

namespace vosk::AspectFill {

QRectF sourceRect(QSizeF pictureSize, QSizeF area)
{
    if (pictureSize.isEmpty() || area.isEmpty())
        return {};
    // The larger ratio covers both sides: 1920x1080 into 100x100 shows 1080x1080 from x = 420.
    const double scale = std::max(area.width() / pictureSize.width(), area.height() / pictureSize.height());
    const QSizeF shown(area.width() / scale, area.height() / scale);
    return {QPointF((pictureSize.width() - shown.width()) / 2, (pictureSize.height() - shown.height()) / 2), shown};
}

} // namespace vosk::AspectFill
