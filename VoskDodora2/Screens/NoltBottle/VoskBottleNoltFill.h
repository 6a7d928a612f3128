#pragma once

#include "Screens/NoltBottle/NoltSurfaceLine.h"
#include "Views/Style/ColorScheme.h"

#include <QColor>
#include <QPainterPath>

#include <optional>
#include <vector>

class QPainter;

namespace vosk {

struct NoltDrink;
struct NoltLook;

// What the liquid's drawing needs of one frame: the surface line and the
// drink's colours and shares, all in the bottle's rectangle.
struct NoltFillArguments {
    std::array<QPointF, NoltSurfaceLine::pointCount> surface;
    // The body's colour; its opacity fades the drink out as the level falls
    // below 0.02, so that an empty bottle shows none.
    QColor tone;
    QColor shade;
    double bodyDepth = 0;
    // The band of foam under the surface, in points (0 for none).
    double foamHeight = 0;
    QColor foamTone;
    // The second liquid on top of iced drinks: its share of the fill and how
    // far it has spread down into the base; no share without its colour.
    std::optional<QColor> layerTone;
    double layerShare = 0;
    double layerSpread = 0;
    // Pearls resting in the drink, four floats a pearl (x and y in points
    // from the bottle's top-left corner, radius, depth 0…1); a radius of 0
    // is no pearl, so a drink without pearls has one such.
    std::vector<float> pearls{0, 0, 0, 1};
    QColor pearlTone = Qt::black;
    // 0…1 froth of a boil on the surface.
    double froth = 0;
    double gloss = 0;
    bool isDark = false;
    // Running seconds that the froth's bubbles bob with.
    double elapsed = 0;
    // Syrup sinking into the drink as ribbons: their colour (none without
    // syrup), two floats a ribbon (its angle around the glass, how far it
    // has mixed in, 0…0.97), how far they have turned and how far the
    // syrup has mixed in overall (0…1).
    std::optional<QColor> syrupTone;
    std::vector<float> ribbons;
    double syrupTurn = 0;
    double syrupMix = 0;

    // The arguments for a drink of a look in a bottle drawn in `bottle`.
    static NoltFillArguments of(const NoltDrink& drink, const NoltLook& look, ColorScheme scheme, const QRectF& bottle);
};

// Draws the liquid: nothing outside the inside of the glass or above the
// surface line; the body shades with depth, then layer, syrup, foam and froth.
namespace VoskBottleNoltFill {

// The inside of the glass for a bottle drawn in `bottle`.
QPainterPath interior(const QRectF& bottle);
// The liquid's outline: under the surface line and inside the glass.
QPainterPath liquid(const NoltFillArguments& arguments, const QRectF& bottle);
void paint(QPainter& painter, const NoltFillArguments& arguments, const QRectF& bottle);

} // namespace VoskBottleNoltFill

} // namespace vosk
