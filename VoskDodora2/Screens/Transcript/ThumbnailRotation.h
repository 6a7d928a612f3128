#pragma once

#include <QList>

#include <array>

namespace vosk {

// The tilts of attachment items in degrees, repeated along a row.
inline constexpr std::array<double, 8> thumbnailRotationAngles{-3.5, 2.0, -1.5, 3.0, -2.5, 1.5, -4.0, 2.5};

// The tilt of the item at that position: the angles repeat along the row.
// No angles give no tilt.
double rotationAngleAt(const QList<double>& angles, qsizetype position);
QList<double> thumbnailRotationAngleList();

} // namespace vosk
