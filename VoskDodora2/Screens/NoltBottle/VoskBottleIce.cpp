/*
 * Draws ice cubes that look dry above the drink's surface and blurred and faint below it.
 * NoltIceDrawing::of() first works out the geometry in points: the surface line, the area under
 * it, the clip and each cube's shapes. paint() then composes each cube in its own small image at
 * device resolution and lays it on the bottle. The blurred wet cubes come from a cache shared by
 * all bottles, so a drifting cube costs a transform, not a new blur.
 */
#include "Screens/NoltBottle/VoskBottleIce.h"

#include "Screens/NoltBottle/NoltColors.h"
#include "Screens/NoltBottle/NoltSurfaceLine.h"
#include "Screens/NoltBottle/VoskBottleNoltFill.h"
#include "Views/Animation/Motion.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace vosk {
namespace {

using NoltColors::withAlpha;

// Below this level the drink is too thin to wet a cube.
constexpr double wettingLevel = 0.02;

double darkOrLight(bool isDark, double dark, double light)
{
    return isDark ? dark : light;
}

// Runs corner to corner in the cube's own coordinates, so the shading turns with the cube.
QLinearGradient acrossCube(const NoltIceCubeDrawing& cube, const QColor& from, const QColor& to)
{
    const QRectF bounds = cube.square.boundingRect();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

void strokeHighlight(QPainter& painter, const NoltIceCubeDrawing& cube, const QColor& color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.drawLine(cube.highlight);
}

void strokeEdge(QPainter& painter, const NoltIceCubeDrawing& cube, const QColor& color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(cube.square, pen);
}

void paintDryCube(QPainter& painter, const NoltIceCubeDrawing& cube, bool isDark)
{
    painter.fillPath(cube.square, acrossCube(cube, withAlpha(QColor::fromRgbF(0.94f, 0.97f, 1), darkOrLight(isDark, 0.3, 0.55)),
                                             withAlpha(QColor::fromRgbF(0.8f, 0.88f, 0.96f), darkOrLight(isDark, 0.14, 0.28))));
    strokeEdge(painter, cube, isDark ? withAlpha(Qt::white, 0.42) : withAlpha(QColor::fromRgbF(0.45f, 0.55f, 0.66f), 0.45), cube.dryEdgeWidth);
    strokeHighlight(painter, cube, withAlpha(Qt::white, darkOrLight(isDark, 0.55, 0.9)), cube.dryHighlightWidth);
    // The highlight left its pen on the painter, which would outline the glint.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(Qt::white, darkOrLight(isDark, 0.6, 0.95)));
    painter.drawEllipse(cube.glint);
}

// Plain white at low opacity, so the drink's colour shows through and tints the cube.
void paintWetCube(QPainter& painter, const NoltIceCubeDrawing& cube, bool isDark)
{
    painter.fillPath(cube.square, acrossCube(cube, withAlpha(Qt::white, darkOrLight(isDark, 0.16, 0.24)),
                                             withAlpha(Qt::white, darkOrLight(isDark, 0.04, 0.06))));
    strokeEdge(painter, cube, withAlpha(Qt::white, darkOrLight(isDark, 0.28, 0.38)), cube.wetEdgeWidth);
    strokeHighlight(painter, cube, withAlpha(Qt::white, darkOrLight(isDark, 0.18, 0.26)), cube.wetHighlightWidth);
}

// A transparent image over a cube's device pixels and the blur's reach
// around them, and the transform from the bottle's points into it.
struct CubeLayer {
    QImage image;
    // Where the image lies among the painter's device pixels, margin included.
    QRect pixels;
    QTransform fromPoints;
};

CubeLayer layerFor(const QPainter& painter, const NoltIceCubeDrawing& cube, int margin)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toDevice = painter.worldTransform() * QTransform::fromScale(ratio, ratio);
    CubeLayer layer;
    // Rounded outward to whole pixels, so the finished layer is laid on without resampling. The
    // margin leaves room for the blur and for softened edges.
    layer.pixels = toDevice.map(cube.placement.map(cube.square)).boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    // The same mapping as to the device, shifted so that the layer's top left pixel is the origin.
    layer.fromPoints = toDevice * QTransform::fromTranslate(-layer.pixels.left(), -layer.pixels.top());
    layer.image = QImage(layer.pixels.size(), QImage::Format_ARGB32_Premultiplied);
    layer.image.fill(Qt::transparent);
    return layer;
}

// A wet cube blurred by the water, upright and centred in an image of its
// own device pixels and the blur's reach. Kept for every side, scale, blur
// and scheme a frame asks for, so that a cube moving in the drink is only
// turned and laid on; a bottle that grows or shrinks asks for new ones.
const QImage& keptWetCube(const NoltIceCubeDrawing& cube, double scale, int blur, bool isDark)
{
    using Key = std::tuple<double, double, int, bool>;
    static std::map<Key, QImage> kept;
    const Key key{cube.side, scale, blur, isDark};
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;
    // This ends the life of references handed out earlier, so a caller must finish with its image
    // before asking for another.
    if (kept.size() > 64)
        kept.clear();
    // A cube of 40 points at scale 2 with blur 2 gives 80 + 2 * 8 = 96 pixels. The room on each
    // side matches the margin that paintCube() asks of its layer.
    const int side = int(std::ceil(cube.side * scale)) + 2 * (3 * blur + 2);
    QImage wet(side, side, QImage::Format_ARGB32_Premultiplied);
    wet.fill(Qt::transparent);
    {
        // The painter's scope ends before the image is blurred or stored, so the drawing is
        // finished by then.
        QPainter painter(&wet);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(side / 2.0, side / 2.0);
        painter.scale(scale, scale);
        paintWetCube(painter, cube, isDark);
    }
    // With a radius of 0 the cube is small enough to be kept sharp.
    return kept.emplace(key, blur >= 1 ? Motion::boxBlurred(wet, blur) : wet).first->second;
}

// The kept wet cube laid on where the cube stands and turned as it is.
void layOnWetCube(QPainter& painter, const CubeLayer& layer, const NoltIceCubeDrawing& cube, double scale, int blur, bool isDark)
{
    const QImage& wet = keptWetCube(cube, scale, blur, isDark);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Read from left to right: centre the image on the origin, turn its pixels back into points,
    // place and turn it as the cube, then map it into the layer. The two scales cancel, so a kept
    // pixel covers about one device pixel.
    painter.setTransform(QTransform::fromTranslate(-wet.width() / 2.0, -wet.height() / 2.0) * QTransform::fromScale(1 / scale, 1 / scale)
                         * cube.placement * layer.fromPoints);
    painter.drawImage(QPointF(0, 0), wet);
    painter.restore();
}

// One cube drawn apart in device pixels, where its clips cost only its own
// area: dry outside the drink, wet inside it, and the waterline across it;
// then laid on as one.
void paintCube(QPainter& painter, const NoltIceDrawing& drawing, const QPainterPath& aboveSurface, const NoltIceCubeDrawing& cube)
{
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The root of the determinant is the length scale whatever the painter's rotation: a world
    // scale of 1.5 at ratio 2 gives 3.
    const double scale = ratio * std::sqrt(std::abs(painter.worldTransform().determinant()));
    // A cube of 40 points blurs by 1 point, which at scale 2 is 2 pixels.
    const int blur = int(std::lround(cube.wetBlur * scale));
    CubeLayer layer = layerFor(painter, cube, 3 * blur + 2);
    if (layer.pixels.isEmpty())
        return;
    {
        QPainter cubePainter(&layer.image);
        cubePainter.setRenderHint(QPainter::Antialiasing);
        cubePainter.setTransform(layer.fromPoints);
        // Set while the transform is still in the bottle's points, because a clip is fixed in the
        // transform current when it is set. The turn into the cube's coordinates below leaves it
        // in place.
        if (drawing.surface)
            cubePainter.setClipPath(aboveSurface);
        cubePainter.setTransform(cube.placement * layer.fromPoints);
        paintDryCube(cubePainter, cube, drawing.isDark);
        if (drawing.surface) {
            // Back to the bottle's points, which the next two clips and the surface line are given
            // in.
            cubePainter.setTransform(layer.fromPoints);
            // Replaces the dry clip instead of narrowing it, so the wet cube fills just the part
            // left free.
            cubePainter.setClipPath(drawing.underSurface);
            layOnWetCube(cubePainter, layer, cube, scale, blur, drawing.isDark);
            // Limits the waterline to the cube's own outline, since the surface line spans the
            // whole bottle.
            cubePainter.setClipPath(cube.placement.map(cube.square));
            cubePainter.strokePath(*drawing.surface, QPen(withAlpha(Qt::white, darkOrLight(drawing.isDark, 0.32, 0.45)), cube.waterlineWidth,
                                                          Qt::SolidLine, Qt::FlatCap));
        }
    }
    painter.save();
    // The layer already holds the painter's transform, which must not apply twice. The device
    // pixel ratio still applies, hence the division below: pixel 300 at ratio 2 is drawn at 150.
    // The bottle's clip stays in force.
    painter.resetTransform();
    painter.drawImage(QRectF(QPointF(layer.pixels.topLeft()) / ratio, QSizeF(layer.pixels.size()) / ratio), layer.image);
    painter.restore();
}

QPainterPath lineThrough(const std::array<QPointF, NoltSurfaceLine::pointCount>& points)
{
    QPainterPath line(points.front());
    for (std::size_t index = 1; index < points.size(); ++index)
        line.lineTo(points[index]);
    return line;
}

} // namespace

// Shapes are laid out around the origin and only the placement holds position and angle, so one
// kept wet image can serve cubes standing anywhere.
NoltIceCubeDrawing NoltIceCubeDrawing::of(const NoltIce::Drawn& ice, QPointF bottleTopLeft)
{
    NoltIceCubeDrawing cube;
    const double c = ice.size;
    cube.side = c;
    const QRectF square(-c / 2, -c / 2, c, c);
    cube.square.addRoundedRect(square, 0.24 * c, 0.24 * c);
    cube.placement = QTransform::fromTranslate(bottleTopLeft.x() + ice.center.dx, bottleTopLeft.y() + ice.center.dy);
    // Added after the translation, so it acts first and the cube turns about its own centre.
    cube.placement.rotateRadians(ice.angle);
    // The lower limits keep lines visible on small cubes: this one takes over below 12 points,
    // where 0.05 * 12 = 0.6.
    cube.dryEdgeWidth = std::max(0.05 * c, 0.6);
    cube.dryHighlightWidth = std::max(0.06 * c, 0.6);
    cube.wetEdgeWidth = std::max(0.035 * c, 0.5);
    cube.wetHighlightWidth = std::max(0.05 * c, 0.5);
    cube.wetBlur = 0.025 * c;
    cube.waterlineWidth = std::max(0.028 * c, 0.5);
    cube.highlight = QLineF(square.left() + 0.2 * c, square.top() + 0.16 * c, square.right() - 0.26 * c, square.top() + 0.16 * c);
    cube.glint = QRectF(square.left() + 0.18 * c, square.top() + 0.26 * c, 0.14 * c, 0.14 * c);
    return cube;
}

NoltIceDrawing NoltIceDrawing::of(const std::vector<NoltIce::Drawn>& cubes, const NoltSlosh& slosh, ColorScheme scheme, const QRectF& bottle)
{
    NoltIceDrawing drawing;
    drawing.isDark = scheme == ColorScheme::dark;
    // Without a surface, paintCube() draws the whole cube dry and skips the waterline.
    if (slosh.level > wettingLevel) {
        const QPainterPath line = lineThrough(NoltSurfaceLine::inRect(slosh, bottle));
        drawing.surface = line;
        drawing.underSurface = line;
        // The line ends at the right wall, so the outline goes down there first; the other order
        // would cross itself.
        drawing.underSurface.lineTo(bottle.bottomRight());
        drawing.underSurface.lineTo(bottle.bottomLeft());
        drawing.underSurface.closeSubpath();
    }
    // Room above the bottle, as wide as the bottle, in which cubes still show.
    const double band = bandAbove * bottle.height();
    drawing.clip.addRect(QRectF(bottle.left(), bottle.top() - band, bottle.width(), band));
    drawing.clip.addPath(VoskBottleNoltFill::interior(bottle));
    // Keeps any overlap of the band and the glass inside the clip; the even-odd rule would cut it
    // out.
    drawing.clip.setFillRule(Qt::WindingFill);
    drawing.cubes.reserve(cubes.size());
    for (const NoltIce::Drawn& cube : cubes)
        drawing.cubes.push_back(NoltIceCubeDrawing::of(cube, bottle.topLeft()));
    return drawing;
}

namespace VoskBottleIce {

void paint(QPainter& painter, const NoltIceDrawing& drawing)
{
    if (drawing.cubes.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Intersected, so a clip the caller has set still holds.
    painter.setClipPath(drawing.clip, Qt::IntersectClip);
    // Everything but the drink: a frame around it, filled by the even-odd rule.
    QPainterPath aboveSurface;
    if (drawing.surface) {
        // United with the drink's own bounds: any part of the drink outside the rectangle would be
        // counted once and so pass for the area above it. The extra point keeps the frame's edge
        // off the clip's edge.
        aboveSurface.addRect(drawing.clip.boundingRect().adjusted(-1, -1, 1, 1).united(drawing.underSurface.boundingRect()));
        aboveSurface.addPath(drawing.underSurface);
        aboveSurface.setFillRule(Qt::OddEvenFill);
    }
    // Later cubes are laid over earlier ones, so the order of the list decides which is in front.
    for (const NoltIceCubeDrawing& cube : drawing.cubes)
        paintCube(painter, drawing, aboveSurface, cube);
    painter.restore();
}

} // namespace VoskBottleIce
} // namespace vosk
