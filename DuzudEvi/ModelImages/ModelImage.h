#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace duzudevi {

// Turns the bytes of any image file or attachment into an image a model
// accepts: upright, small enough in pixels and in bytes, encoded as PNG or JPEG.
namespace ModelImage {

struct Prepared {
    QByteArray data;
    // "image/png" or "image/jpeg".
    QString mediaType;
    // The encoded image's pixel size.
    int width = 0;
    int height = 0;
    // The source's size as displayed, after its orientation is applied.
    int originalWidth = 0;
    int originalHeight = 0;

    bool operator==(const Prepared&) const = default;
};

// Limits of the long side, tried in this order until an encoding fits.
inline constexpr std::array<int, 3> longSideSteps{1568, 1024, 768};
inline constexpr qint64 pixelBudget = 1'150'000;
// An encoding of at most this size is accepted.
inline constexpr qint64 maxEncodedBytes = 3'750'000;
inline constexpr double compressionQuality = 0.85;

// Nothing when the bytes are no image, the image has no pixel size, or no
// step gives an encoding that fits. A JPEG stays JPEG; a picture with
// transparency stays PNG; any other becomes PNG, or JPEG when PNG is too large.
std::optional<Prepared> prepare(const QByteArray& bytes);

} // namespace ModelImage
} // namespace duzudevi
