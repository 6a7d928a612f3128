#include "Screens/Transcript/HotNoltBottlePainter.h"

#include "Views/Decorations/LayerImage.h"
#include "Screens/Transcript/HotNoltBottle.h"
#include "Screens/Transcript/ThinnedPolyline.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace vosk {

namespace {

QSizeF canvasOf(double height)
{
    return HotNoltBottle::layout(height, 0).bottle.size();
}

// The whole points the bottle takes from its top-left corner, with room for
// a shift of less than a point.
QSize areaOf(double height)
{
    const QSizeF canvas = canvasOf(height);
    return {static_cast<int>(std::ceil(canvas.width())) + 1, static_cast<int>(std::ceil(canvas.height())) + 1};
}

// The outline's edge pixels reach a point past the bottle on every side.
constexpr QPoint outlineMargin(1, 1);

// How far the painter's origin lies past a whole device pixel, in points.
QPointF fractionOfPixel(const QPainter& painter, qreal ratio)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale)
        return {};
    return QPointF(device.dx() - std::floor(device.dx()), device.dy() - std::floor(device.dy())) / ratio;
}

} // namespace

void HotNoltBottlePainter::paint(QPainter& painter, double time, double calm, double height, const QColor& ink)
{
    const qreal ratio = painter.device()->devicePixelRatio();
    // The layers are laid on at whole device pixels; the fraction of a
    // pixel the painter stands at goes into what they hold.
    const Frame frame{time, calm, height, ink, fractionOfPixel(painter, ratio)};
    keepLayersFor(frame, ratio);
    painter.save();
    painter.translate(-frame.shift);
    paintLiquid(painter, frame);
    painter.drawImage(-outlineMargin, m_outline);
    paintSteam(painter, frame);
    painter.restore();
}

void HotNoltBottlePainter::keepLayersFor(const Frame& frame, qreal ratio)
{
    if (!m_outline.isNull() && frame.height == m_height && frame.ink == m_ink && frame.shift == m_shift
        && m_outline.devicePixelRatio() == ratio)
        return;
    m_height = frame.height;
    m_ink = frame.ink;
    m_shift = frame.shift;
    LayerImage::reset(m_outline, areaOf(frame.height) + 2 * QSize(outlineMargin.x(), outlineMargin.y()), ratio);
    QPainter stroke(&m_outline);
    stroke.translate(outlineMargin + frame.shift);
    HotNoltBottle::strokeOutline(stroke, frame.height, frame.ink);
    m_liquid.setShape(HotNoltBottle::innerOutline(canvasOf(frame.height), frame.height).translated(frame.shift));
}

void HotNoltBottlePainter::paintLiquid(QPainter& painter, const Frame& frame)
{
    const QPolygonF surface =
        HotNoltBottle::liquidSurface(canvasOf(frame.height), frame.time, frame.calm, frame.height).translated(frame.shift);
    m_liquid.draw(painter, areaOf(frame.height), surface, HotNoltBottle::liquidInk(frame.ink));
}

void HotNoltBottlePainter::paintSteam(QPainter& painter, const Frame& frame)
{
    const std::optional<QRectF> steam = HotNoltBottle::layout(frame.height, frame.calm).steam;
    if (!steam)
        return;
    // A wisp stroked at its alpha straight onto the painter would have Qt
    // make its gradient's colour table again at nearly every frame. Its
    // layer starts on a whole point a point out from the steam's canvas, so
    // that round caps are not cut.
    const QRectF canvas = steam->translated(frame.shift);
    const QPoint corner(static_cast<int>(std::floor(canvas.left())) - 1, static_cast<int>(std::floor(canvas.top())) - 1);
    const QSize area(static_cast<int>(std::ceil(canvas.right())) + 1 - corner.x(),
                     static_cast<int>(std::ceil(canvas.bottom())) + 1 - corner.y());
    const qreal ratio = painter.device()->devicePixelRatio();
    const qreal opacity = painter.opacity();
    for (const HotNoltBottle::Wisp& wisp : HotNoltBottle::wisps(canvas.size(), frame.time, frame.calm, frame.height)) {
        LayerImage::reset(m_wisp, area, ratio);
        {
            QPainter layer(&m_wisp);
            layer.translate(canvas.topLeft() - corner);
            // Its samples lie far closer than a device pixel at small heights.
            HotNoltBottle::strokeWisp(layer, {thinnedPolyline(wisp.points, 1 / ratio), wisp.alpha}, frame.height, frame.ink);
        }
        painter.setOpacity(opacity * wisp.alpha);
        painter.drawImage(corner, m_wisp);
    }
    painter.setOpacity(opacity);
}

} // namespace vosk
