#pragma once

#include "Core/NoltDrink/NoltSlosh.h"

#include <QPointF>
#include <QRectF>

#include <array>

// The liquid's surface as the drawing shows it: 33 points across the bottle,
// raised by the boil's surge and dome, tipped by the lean and shaped by the
// three sloshing modes between the walls of the glass.
namespace vosk::NoltSurfaceLine {

inline constexpr int pointCount = 33;

// The points in the bottle frame (height-normalised, y down).
std::array<QPointF, pointCount> inFrame(const NoltSlosh& slosh);
// The same points in a bottle drawn in `bottle`.
std::array<QPointF, pointCount> inRect(const NoltSlosh& slosh, const QRectF& bottle);

} // namespace vosk::NoltSurfaceLine
