#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace vosk::HeicEncoding {

// HEIC bytes of the picture (HEVC, at quality 0...1 when given), holding no
// metadata; none when libheif cannot encode it.
std::optional<QByteArray> encode(const QImage& picture, std::optional<double> quality);

} // namespace vosk::HeicEncoding
