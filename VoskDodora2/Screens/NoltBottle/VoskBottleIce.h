#pragma once

#include "Core/NoltDrink/NoltIce.h"
#include "Core/NoltDrink/NoltSlosh.h"
#include "Views/Style/ColorScheme.h"

#include <QLineF>
#include <QPainterPath>
#include <QTransform>

#include <optional>
#include <vector>

class QPainter;

namespace vosk {

// How one ice cube is drawn: a rounded square about its centre, placed and
// turned into the bottle's rectangle, with line widths that follow its side
// but never fall below what still shows.
struct NoltIceCubeDrawing {
    double side = 0;
    QPainterPath square;
    QTransform placement;
    // Above the surface.
    double dryEdgeWidth = 0;
    double dryHighlightWidth = 0;
    // Under it, blurred by the water.
    double wetEdgeWidth = 0;
    double wetHighlightWidth = 0;
    double wetBlur = 0;
    // The surface line across the cube.
    double waterlineWidth = 0;
    // In the square's own coordinates.
    QLineF highlight;
    QRectF glint;

    static NoltIceCubeDrawing of(const NoltIce::Drawn& cube, QPointF bottleTopLeft);
};

// The ice of one frame in a bottle drawn in a rectangle: where cubes may
// show (the inside of the glass and a band above the bottle for cubes
// rising out of it), the drink's surface that turns them wet, and the cubes.
struct NoltIceDrawing {
    // The surface line across the bottle; none while the drink is too low
    // to wet the cubes, which are then all dry.
    std::optional<QPainterPath> surface;
    // Everything under the surface line, down to the bottle's foot.
    QPainterPath underSurface;
    QPainterPath clip;
    std::vector<NoltIceCubeDrawing> cubes;
    bool isDark = false;

    // The band above the bottle, as a share of its height.
    static constexpr double bandAbove = 0.2;

    static NoltIceDrawing of(const std::vector<NoltIce::Drawn>& cubes, const NoltSlosh& slosh, ColorScheme scheme, const QRectF& bottle);
};

// Draws the ice over the liquid: each cube dry and clear above the surface,
// blurred and pale below it, with the waterline where the surface crosses it.
namespace VoskBottleIce {

void paint(QPainter& painter, const NoltIceDrawing& drawing);

} // namespace VoskBottleIce

} // namespace vosk
