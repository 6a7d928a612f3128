#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace vosk {

// The colour of the drink's body across the whole bottle, before the
// liquid's outline cuts it: deeper toward the foot, darker at the walls
// where the light crosses more drink, and a glossy streak down the left.
// It depends on no moving part of the drink, so it is drawn once for a
// size and its colours and kept; a moving surface only clips it.
namespace VoskBottleBodyShading {

struct Colors {
    // Opaque: the fill's fade is the painter's.
    QColor tone;
    QColor shade;
    double bodyDepth = 0;
    double gloss = 0;
    bool isDark = false;
};

// For a bottle of about `size` points at the device pixel ratio, to be
// drawn into the bottle's rectangle; sizes are kept in steps of 4 %, so
// bottles that grow and shrink on the turning dish reuse a few drawings.
QImage image(QSizeF size, double devicePixelRatio, const Colors& colors);

} // namespace VoskBottleBodyShading

} // namespace vosk
