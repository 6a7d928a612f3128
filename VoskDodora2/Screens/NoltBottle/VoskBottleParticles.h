#pragma once

#include <QRectF>

class QPainter;

namespace vosk {

struct NoltDrink;
struct NoltLook;

// Draws what the drink carries over its liquid: the ice cubes, the pearls
// in the tea and those still falling, and the syrup streaks on the front
// of the glass.
namespace VoskBottleParticles {

void paint(QPainter& painter, const NoltDrink& drink, const NoltLook& look, const QRectF& bottle);

} // namespace VoskBottleParticles

} // namespace vosk
