#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <optional>

namespace duzudevi {

// HEIC and HEIF pictures, which Qt cannot read on Linux, decoded with libheif.
namespace HEIFImage {

// Every pixel of a decoded picture is held in this many bytes, alpha or not.
inline constexpr qint64 bytesPerDecodedPixel = 4;

// Whether the bytes begin with the file-type box of a HEIF file: "ftyp" and
// one of HEIF's major brands.
bool recognises(QByteArrayView bytes);

// The primary picture upright (the file's rotation and mirroring applied),
// with its alpha channel when it has one. Nothing when the bytes do not
// decode, or when the picture would take more than maxDecodedBytes, which is
// checked before anything is decoded.
std::optional<QImage> decode(const QByteArray& bytes, qint64 maxDecodedBytes);

// The primary picture upright in 8-bit RGB, each side a reduction-th of its
// own (rounded down), every pixel the average of the part of the picture it
// covers. It is averaged straight from libheif's planes, before the
// conversion to interleaved pixels that decode makes, which for a camera's
// picture costs a tenth of a second and tens of megabytes. Nothing when the
// bytes do not decode, past maxDecodedBytes, for a reduction below 2, and for
// a picture with an alpha channel, which only decode keeps.
std::optional<QImage> decodeReduced(const QByteArray& bytes, int reduction, qint64 maxDecodedBytes);

// The smallest thumbnail the file keeps of its primary picture whose longer
// side is at least leastLongerSide, upright, as decode gives it: cameras
// store one, and it decodes in a fraction of the primary's time. Nothing when
// there is none that large, or when a thumbnail's shape is not the primary's
// (one left unrotated would show the photo sideways).
std::optional<QImage> decodeThumbnail(const QByteArray& bytes, int leastLongerSide, qint64 maxDecodedBytes);

} // namespace HEIFImage
} // namespace duzudevi
