#pragma once

#include "Core/Models/ModelIcon.h"

#include <QColor>
#include <QPixmap>

namespace vosk::ModelPickerMarkImage {

// The side of the square a mark is drawn in, in points.
inline constexpr int side = 16;

// The mark fitted into the square, proportions kept, in the colour, at the
// screen's pixel ratio. A downloaded mark is fitted too, however large it
// came. Null when the application's image cannot be read.
QPixmap render(const ModelIcon& mark, const QColor& colour, qreal devicePixelRatio);

} // namespace vosk::ModelPickerMarkImage
