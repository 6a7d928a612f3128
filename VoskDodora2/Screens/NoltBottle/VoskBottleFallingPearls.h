#pragma once

#include "Core/NoltDrink/NoltPearls.h"

#include <QColor>
#include <QRectF>

#include <vector>

class QPainter;

namespace vosk {

// How one falling pearl is drawn: a ball lit from its upper left, pale
// there and deep at its rim, with a small shine.
struct NoltFallingPearlDrawing {
    QRectF ball;
    QPointF lightCentre;
    double lightRadius = 0;
    QRectF shine;

    static NoltFallingPearlDrawing of(const NoltPearls::Falling& pearl, QPointF bottleTopLeft);
};

// Draws the pearls still falling into the drink, also above the bottle.
namespace VoskBottleFallingPearls {

// The colours of a pearl's ball from its lit side to its rim.
QColor paleOf(const QColor& tone);
QColor deepOf(const QColor& tone);

void paint(QPainter& painter, const std::vector<NoltPearls::Falling>& pearls, const QColor& tone, QPointF bottleTopLeft);

} // namespace VoskBottleFallingPearls

} // namespace vosk
