#include "Core/Publishing/QRCode.h"

#include <qrencode.h>

#include <memory>

namespace vosk {

std::optional<QImage> makeQRCode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The bytes as they are (8-bit mode), at the smallest version they fit.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(
            int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return std::nullopt;
    const int width = code->width;
    QImage image(width, width, QImage::Format_Grayscale8);
    for (int y = 0; y < width; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // The lowest bit of each module tells dark from light.
            const bool dark = code->data[y * width + x] & 1;
            line[x] = dark ? 0 : 255;
        }
    }
    return image;
}

} // namespace vosk
