#include "Views/Decorations/LayerImage.h"

#include <cmath>

namespace vosk::LayerImage {

QSize pixelSize(QSize logical, qreal ratio)
{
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

} // namespace vosk::LayerImage
