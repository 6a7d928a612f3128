#pragma once

#include "Core/DeviceData/Photos/PhotoGridLayout.h"

#include <QByteArray>
#include <QImage>
#include <optional>
#include <vector>

namespace vosk {

// Draws the numbered grid of thumbnails that the model looks at.
namespace PhotoGridPicture {

// JPEG bytes (quality 85) of the grid: a black picture of the layout's size,
// one dark grey cell per entry in rows from the top left, each picture scaled
// to fit its cell and centred, and every cell numbered from firstNumber on in
// a badge at its top left, with or without a picture.
QByteArray draw(const std::vector<std::optional<QImage>>& pictures, int firstNumber, const PhotoGridLayout& layout);

// The same grid before it is encoded.
QImage render(const std::vector<std::optional<QImage>>& pictures, int firstNumber, const PhotoGridLayout& layout);

} // namespace PhotoGridPicture
} // namespace vosk
