#pragma once

#include "Views/Style/ColorScheme.h"

#include <QImage>

// The two shadows the welcome bottle's glass casts as one group: a wide soft
// one well below it and a close one, which the glass and the first shadow
// cast together, as stacked shadows do.
namespace vosk::NoltGlassShadows {

struct Shadow {
    double darkOpacity = 0;
    double lightOpacity = 0;
    // Blur radius and downward offset, in points.
    double radius = 0;
    double drop = 0;
};

inline constexpr Shadow softShadow{0.46, 0.2, 26, 18};
inline constexpr Shadow tightShadow{0.26, 0.12, 9, 6};

// How far the shadows may reach beyond the glass, in points, on every side:
// the box blur spreads three radii, and the tight shadow blurs the soft one.
inline constexpr double reach = 3 * softShadow.radius + softShadow.drop + 3 * tightShadow.radius + tightShadow.drop;

// The glass with both shadows under it; `glass` is the glass drawn with
// `reach` of room on every side, at its device pixel ratio.
QImage withShadows(const QImage& glass, ColorScheme scheme);

} // namespace vosk::NoltGlassShadows
