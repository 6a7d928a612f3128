#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vosk {

// A QR code of the text's UTF-8 bytes at error-correction level M, one
// pixel per module (black on white), without a quiet zone: whoever draws it
// gives it a white margin. None when the text does not fit a QR code.
std::optional<QImage> makeQRCode(const QString& text);

} // namespace vosk
