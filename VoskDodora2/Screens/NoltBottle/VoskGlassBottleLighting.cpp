/*
 * Renders the bottle's glass, with its tint, reflections, lip, glow and rims, into an image and
 * keeps it for reuse. A request rounds the size and line scale to steps, looks for a matching
 * image and renders one when there is none. Rendering paints its layers from back to front inside
 * the outline; soft layers are first drawn and blurred in an image of their own. Shapes are given
 * in shares of the bottle's box, so they follow its size, while line widths follow the line scale.
 */
#include "Screens/NoltBottle/VoskGlassBottleLighting.h"

#include "Screens/NoltBottle/NoltColors.h"
#include "Screens/NoltBottle/VoskBottleShape.h"
#include "Views/Animation/Motion.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace vosk::VoskGlassBottleLighting {
namespace {

using NoltColors::withAlpha;

// One cubic piece of a reflection's outline, with its points in shares of the bottle's width and
// height. It starts where the piece before it ended.
struct Curve {
    QPointF to;
    QPointF control1;
    QPointF control2;
};

// The ratio between neighbouring kept sizes. A larger step means fewer renderings but more scaling
// by whoever draws the image.
constexpr double sizeStep = 1.04;
// The last curve below ends on this same point, so the outline closes without a straight edge;
// move both together.
constexpr QPointF reflectionStart{0.25, 0.105};
constexpr std::array<Curve, 11> reflectionCurves{{
    {{0.2, 0.18}, {0.24, 0.135}, {0.215, 0.165}},
    {{0.085, 0.3}, {0.175, 0.22}, {0.115, 0.27}},
    {{0.025, 0.44}, {0.055, 0.35}, {0.028, 0.405}},
    {{0.03, 0.84}, {0.018, 0.57}, {0.018, 0.75}},
    {{0.1, 0.95}, {0.035, 0.9}, {0.065, 0.94}},
    {{0.13, 0.91}, {0.118, 0.945}, {0.128, 0.928}},
    {{0.105, 0.48}, {0.105, 0.79}, {0.105, 0.58}},
    {{0.17, 0.34}, {0.11, 0.415}, {0.135, 0.375}},
    {{0.275, 0.23}, {0.205, 0.3}, {0.25, 0.265}},
    {{0.335, 0.14}, {0.31, 0.195}, {0.335, 0.165}},
    {{0.25, 0.105}, {0.325, 0.112}, {0.29, 0.105}},
}};

// Mirroring replaces x by 1 - x: the start at 0.25 of a bottle 200 wide lies at 50 on the left
// side and at 150 on the right.
QPainterPath reflection(const QRectF& rect, bool mirrored)
{
    const auto place = [&](QPointF share) {
        const double x = mirrored ? 1 - share.x() : share.x();
        return QPointF(rect.left() + x * rect.width(), rect.top() + share.y() * rect.height());
    };
    QPainterPath path(place(reflectionStart));
    for (const Curve& curve : reflectionCurves)
        path.cubicTo(place(curve.control1), place(curve.control2), place(curve.to));
    path.closeSubpath();
    return path;
}

QColor white(double alpha)
{
    return withAlpha(Qt::white, alpha);
}

QColor black(double alpha)
{
    return withAlpha(Qt::black, alpha);
}

// Spreads the colours evenly from start to end: four of them sit at 0, 1/3, 2/3 and 1. A single
// colour sits at 0, without a division by zero.
QLinearGradient gradient(QPointF from, QPointF to, std::initializer_list<QColor> colours)
{
    QLinearGradient made(from, to);
    const int last = int(colours.size()) - 1;
    int index = 0;
    for (const QColor& colour : colours)
        made.setColorAt(last > 0 ? double(index++) / last : 0.0, colour);
    return made;
}

// A layer painted on its own within `bounds` (in points) and blurred by a
// radius in points before it is laid on; only the bounds and the blur's
// reach around them are blurred.
void blurredLayer(QPainter& onto, const QRectF& bounds, double devicePixelRatio, double radius, double opacity,
                  const std::function<void(QPainter&)>& paint)
{
    // The radius becomes whole device pixels, and anything under half a pixel gives no blur. At
    // line scale 1 and ratio 2, the left reflection's 0.14 makes 0.28 and stays sharp.
    const int blur = int(std::lround(radius * devicePixelRatio));
    // Leaves room for the blur to spread past the shape, and one pixel more for smoothed edges;
    // without it the soft edge would end in a straight cut.
    const QRect pixels = QRectF(bounds.topLeft() * devicePixelRatio, bounds.size() * devicePixelRatio)
                             .toAlignedRect()
                             .adjusted(-2 * blur - 1, -2 * blur - 1, 2 * blur + 1, 2 * blur + 1);
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shift is in pixels and so comes before the scaling. With bounds from 10 points,
        // ratio 2 and a blur of 3, the layer starts at pixel 13 and the point at 10 lands on 20 -
        // 13 = 7.
        painter.translate(-pixels.topLeft());
        painter.scale(devicePixelRatio, devicePixelRatio);
        paint(painter);
    }
    const QImage shown = blur > 0 ? Motion::boxBlurred(layer, blur) : layer;
    onto.save();
    // The layer is already in device pixels, so the painter's scale must not apply to it again.
    // The clip set earlier is kept, so the blur still ends at the bottle's outline.
    onto.resetTransform();
    onto.setOpacity(opacity);
    onto.drawImage(pixels.topLeft(), shown);
    onto.restore();
}

void fillCapsule(QPainter& painter, const QRectF& rect, const QBrush& brush)
{
    QPainterPath capsule;
    capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(capsule, brush);
}

// The offset runs from the middle of the area to the middle of the result. For the lip of a bottle
// 100 high, the offset of -44.8 puts the centre at 5.2; with a height of 8.8 it spans 0.8 to 9.6.
QRectF centredRect(const QRectF& area, double width, double height, QPointF offset)
{
    const QPointF centre = area.center() + offset;
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

// Here v is the line scale. Many sizes take the larger of a share of the bottle and a multiple of
// v, so details stay visible on a small bottle: at v = 1 the lip band keeps its 3.2 points once
// the height falls below about 36.
QImage render(QSizeF size, double devicePixelRatio, ColorScheme scheme, const QColor& tint, double v)
{
    // Rounded up so that a part of a pixel isn't lost at the right and bottom edges: 51.3 points
    // at ratio 2 need 103 pixels.
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const bool dark = scheme == ColorScheme::dark;
    const QRectF area(QPointF(0, 0), size);
    const double w = size.width();
    const double h = size.height();
    const QPainterPath outline = VoskBottleShape::path(area);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    // Holds for everything painted from here on, including the blurred layers. Strokes along the
    // outline therefore show just their inner half.
    painter.setClipPath(outline);

    // 1. The body's tint.
    painter.fillPath(outline, gradient(area.topLeft(), area.bottomRight(),
                                       dark ? std::initializer_list<QColor>{white(0.015), withAlpha(QColor(10, 132, 255), 0.035), black(0.08)}
                                            : std::initializer_list<QColor>{black(0.02), black(0.035), black(0.06)}));
    // 2 and 3. The reflections, fading down the glass.
    blurredLayer(painter, leftReflection(area).boundingRect(), devicePixelRatio, v * 0.14, 1, [&](QPainter& layer) {
        // The gradient spans the bottle's whole width, not the reflection's. The shape lies in
        // about the left third, so in the dark scheme it runs from nearly 0.9 to about 0.54 and
        // doesn't reach the clear end.
        layer.fillPath(leftReflection(area), gradient(QPointF(0, 0), QPointF(w, 0),
                                                      dark ? std::initializer_list<QColor>{white(0.9), white(0.54), white(0.12), white(0)}
                                                           : std::initializer_list<QColor>{white(0.55), white(0.66), white(0.18), white(0)}));
    });
    blurredLayer(painter, rightReflection(area).boundingRect(), devicePixelRatio, v * 0.2, 1, [&](QPainter& layer) {
        // The same span seen from the other side: this shape begins at about two thirds of the
        // width, so it takes the last two colours of the gradient.
        layer.fillPath(rightReflection(area), gradient(QPointF(0, 0), QPointF(w, 0),
                                                       dark ? std::initializer_list<QColor>{white(0), white(0.08), white(0.28), white(0.48)}
                                                            : std::initializer_list<QColor>{white(0), white(0.12), white(0.38), white(0.3)}));
    });
    // 4. The lip band and its outline.
    const QRectF lip = centredRect(area, w * 0.755, std::max(v * 3.2, h * 0.088), QPointF(0, h * -0.448));
    // Shaded from a bright top to a dark bottom, which makes the flat band look round.
    fillCapsule(painter, lip, gradient(lip.topLeft(), lip.bottomLeft(),
                                       dark ? std::initializer_list<QColor>{white(0.72), white(0.3), black(0.24)}
                                            : std::initializer_list<QColor>{white(0.78), white(0.48), black(0.22)}));
    painter.setPen(QPen(dark ? white(0.58) : black(0.3), v * 0.48, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(lip, lip.height() / 2, lip.height() / 2);
    // 5 to 8. The lip's highlight and glint, the neck's shadow and line.
    const QRectF lipHighlight = centredRect(area, w * 0.635, std::max(v * 1.8, h * 0.045), QPointF(0, h * -0.456));
    blurredLayer(painter, lipHighlight, devicePixelRatio, v * 0.12, 1, [&](QPainter& layer) {
        fillCapsule(layer, lipHighlight, gradient(lipHighlight.topLeft(), lipHighlight.bottomRight(),
                                                  dark ? std::initializer_list<QColor>{white(0.96), white(0.68), withAlpha(QColor(142, 142, 147), 0.3)}
                                                       : std::initializer_list<QColor>{white(0.92), white(0.78), withAlpha(QColor(142, 142, 147), 0.24)}));
    });
    const QRectF lipGlint = centredRect(area, w * 0.52, std::max(v * 0.42, h * 0.007), QPointF(0, h * -0.47));
    blurredLayer(painter, lipGlint, devicePixelRatio, v * 0.1, 1,
                 [&](QPainter& layer) { fillCapsule(layer, lipGlint, dark ? white(0.82) : white(0.72)); });
    const QRectF neckShadow = centredRect(area, w * 0.625, std::max(v * 0.72, h * 0.012), QPointF(0, h * -0.392));
    blurredLayer(painter, neckShadow, devicePixelRatio, v * 0.1, 1,
                 [&](QPainter& layer) { fillCapsule(layer, neckShadow, dark ? black(0.56) : black(0.38)); });
    fillCapsule(painter, centredRect(area, w * 0.49, std::max(v * 0.34, h * 0.005), QPointF(0, h * -0.378)), dark ? white(0.26) : white(0.34));
    // 9. The drink's glow through the glass.
    blurredLayer(painter, area, devicePixelRatio, std::max(v * 1.8, w * 0.042), dark ? 0.26 : 0.13, [&](QPainter& layer) {
        // Strokes the outline in the drink's colour and blurs it widely. The clip cuts off the
        // outer half, so the colour appears to fade inwards from the wall.
        layer.strokePath(outline, QPen(tint, std::max(v * 1.6, w * 0.048)));
    });
    // 10 and 11. The shoulder and lower highlights.
    blurredLayer(painter, centredRect(area, w * 0.14, h * 0.14, QPointF(w * -0.255, h * -0.215)), devicePixelRatio, std::max(v * 0.6, w * 0.012), dark ? 0.8 : 0.62, [&](QPainter& layer) {
        const QPointF centre = area.center() + QPointF(w * -0.255, h * -0.215);
        // Moves to the ellipse's centre before turning, so that it tilts counterclockwise in
        // place. The bounds given above are larger than the ellipse to leave room for the tilt.
        layer.translate(centre);
        layer.rotate(-14);
        layer.setPen(Qt::NoPen);
        layer.setBrush(Qt::white);
        layer.drawEllipse(QRectF(-w * 0.0425, -h * 0.0525, w * 0.085, h * 0.105));
    });
    blurredLayer(painter, centredRect(area, w * 0.042, h * 0.035, QPointF(w * 0.285, h * 0.305)), devicePixelRatio, std::max(v * 0.5, w * 0.01), dark ? 0.7 : 0.55, [&](QPainter& layer) {
        layer.setPen(Qt::NoPen);
        layer.setBrush(Qt::white);
        layer.drawEllipse(centredRect(area, w * 0.042, h * 0.035, QPointF(w * 0.285, h * 0.305)));
    });
    // 12 and 13. The rims.
    painter.strokePath(outline, QPen(QBrush(gradient(area.topLeft(), area.bottomRight(),
                                                     dark ? std::initializer_list<QColor>{white(0.88), white(0.34), black(0.28), white(0.62)}
                                                          : std::initializer_list<QColor>{black(0.24), black(0.15), black(0.34), black(0.22)})),
                                     v * 1.12, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // A thinner, lighter line on the middle of the one before. After the clip, 0.17 of v remains
    // visible of it against 0.56 of the first, so the darker tones show just inside the light
    // edge.
    painter.strokePath(outline, QPen(QBrush(gradient(area.topLeft(), area.bottomRight(),
                                                     dark ? std::initializer_list<QColor>{white(0.96), white(0.4), white(0.16), white(0.76)}
                                                          : std::initializer_list<QColor>{white(0.84), white(0.24), white(0.12), white(0.7)})),
                                     v * 0.34, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.end();
    // Set after painting. The painter scales by the ratio itself, and an image that already
    // carried the ratio would have it applied twice.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace

QPainterPath leftReflection(const QRectF& rect)
{
    return reflection(rect, false);
}

QPainterPath rightReflection(const QRectF& rect)
{
    return reflection(rect, true);
}

// Returns the glass at a size near the one asked for, not exactly at it, so the caller has to draw
// it into its own rectangle. An empty size gives a null image.
QImage image(QSizeF size, double devicePixelRatio, ColorScheme scheme, const QColor& contentsTint, double lineScale)
{
    // Also keeps zero and negative sizes away from the logarithm and the division below.
    if (size.isEmpty())
        return {};
    // Rounds to the nearest power of the step. A height of 265 is step 142.26, so it becomes step
    // 142, about 262.3; heights from about 257.2 to 267.4 share it. A bottle that grows smoothly
    // thus needs a new image every few points rather than in each frame.
    const auto stepped = [step = std::log(sizeStep)](double value) { return std::exp(std::round(std::log(value) / step) * step); };
    const double height = stepped(size.height());
    // The width follows the stepped height, which keeps the proportions asked for.
    size = QSizeF(height * size.width() / size.height(), height);
    // Lines shrink with a bottle that shrinks, so they take the same steps.
    lineScale = lineScale > 0 && std::isfinite(lineScale) ? stepped(lineScale) : 1.0;
    // The drawings of the sizes on screen: one per bottle view and scheme in practice.
    using Key = std::tuple<int, int, int, bool, QRgb, int>;
    // Shared by all callers without a lock, so calls have to come from one thread.
    static std::map<Key, QImage> kept;
    // Whole numbers make the comparison exact, so tiny differences in the calculated sizes still
    // find the same image: widths and heights count in quarter points, the ratio and line scale in
    // hundredths.
    const Key key{int(std::lround(size.width() * 4)), int(std::lround(size.height() * 4)), int(std::lround(devicePixelRatio * 100)),
                  scheme == ColorScheme::dark, contentsTint.rgba(), int(std::lround(lineScale * 100))};
    if (const auto found = kept.find(key); found != kept.end())
        return found->second;
    // Drops everything at once when more than 256 images are kept, so an animated tint or size
    // can't grow the store without end. Images handed out before stay valid, because each copy
    // shares ownership of its pixels.
    if (kept.size() > 256)
        kept.clear();
    return kept.emplace(key, render(size, devicePixelRatio, scheme, contentsTint, lineScale)).first->second;
}

} // namespace vosk::VoskGlassBottleLighting
