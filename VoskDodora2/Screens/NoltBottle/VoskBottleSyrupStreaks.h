#pragma once

#include "Core/NoltDrink/NoltSyrup.h"

#include <QColor>
#include <QPolygonF>

#include <optional>
#include <vector>

class QPainter;

namespace vosk {

// How one syrup streak is drawn: a line down the inside of the glass, close
// to the wall, fainter and without its shine on the far side of the drink.
struct NoltStreakDrawing {
    double angle = 0;
    // One point more than it has segments; a streak without length is a
    // segment from its top to itself, drawn as a dot.
    QPolygonF points;
    double width = 0;
    double opacity = 0;
    // The drop at the foot of a streak still running.
    std::optional<QRectF> drop;
    // The shine along a streak on the near side: how far it lies to the
    // left and how wide it is.
    std::optional<double> highlightShift;
    double highlightWidth = 0;

    // The streaks in a bottle drawn in `bottle`, far side first.
    static std::vector<NoltStreakDrawing> inDrawingOrder(const std::vector<NoltSyrup::Streak>& streaks, const QRectF& bottle);
};

// Draws the syrup streaks running down the glass over the drink.
namespace VoskBottleSyrupStreaks {

void paint(QPainter& painter, const std::vector<NoltStreakDrawing>& streaks, const QColor& tone);

} // namespace VoskBottleSyrupStreaks

} // namespace vosk
