/*
 * Cuts moving content to a fixed shape by multiplying a layer's alpha with a cached coverage mask.
 * coverage() refreshes that mask together with m_solid, the rectangle of fully opaque columns, so
 * draw() and coversWhole() call it before they read m_solid. draw() then masks just the strips
 * outside that rectangle, where alpha may be below 255.
 */
#include "Views/Decorations/ShapeMaskedLayer.h"

#include "Views/Decorations/LayerImage.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace vosk {

namespace {

bool coversColumn(const QImage& coverage, int x)
{
    for (int y = 0; y < coverage.height(); ++y) {
        if (qAlpha(reinterpret_cast<const QRgb*>(coverage.constScanLine(y))[x]) != 255)
            return false;
    }
    return true;
}

// The widest run of whole columns covered from top to bottom, in the
// coverage's logical coordinates.
QRect solidColumns(const QImage& coverage)
{
    int bestStart = 0;
    int bestEnd = 0;
    int start = 0;
    // Running one step past the last column closes a run that reaches the right edge.
    for (int x = 0; x <= coverage.width(); ++x) {
        if (x < coverage.width() && coversColumn(coverage, x))
            continue;
        if (x - start > bestEnd - bestStart) {
            bestStart = start;
            bestEnd = x;
        }
        start = x + 1;
    }
    const qreal ratio = coverage.devicePixelRatio();
    // Rounds inward so that no partly covered column counts: at ratio 1.5, pixel columns 4 up to
    // 20 become logical columns 3 up to 13.
    const int left = static_cast<int>(std::ceil(bestStart / ratio));
    const int right = static_cast<int>(std::floor(bestEnd / ratio));
    if (right <= left)
        return {};
    return {left, 0, right - left, static_cast<int>(std::floor(coverage.height() / ratio))};
}

// The device pixels of a part of a logical area.
QRect pixelsOf(const QRect& part, qreal ratio)
{
    return QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio).toAlignedRect();
}

} // namespace

ShapeMaskedLayer::ShapeMaskedLayer(QPainterPath shape) : m_shape(std::move(shape)) { }

void ShapeMaskedLayer::setShape(QPainterPath shape)
{
    m_shape = std::move(shape);
    m_coverage = QImage();
    m_solid = QRect();
}

const QImage& ShapeMaskedLayer::coverage(QSize area, qreal ratio)
{
    if (LayerImage::fillCoverage(m_coverage, m_shape, area, ratio))
        m_solid = solidColumns(m_coverage);
    return m_coverage;
}

bool ShapeMaskedLayer::coversWhole(QSize area, const QRect& part, qreal ratio)
{
    coverage(area, ratio);
    // A part wholly outside the area intersects to a null rectangle, for which contains() gives
    // false.
    return m_solid.contains(part & QRect(QPoint(0, 0), area));
}

void ShapeMaskedLayer::draw(QPainter& painter, QSize area, const QRect& part, const Content& content)
{
    const QRect visible = part & QRect(QPoint(0, 0), area);
    if (visible.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatio();
    const QImage& mask = coverage(area, ratio);
    const QRect used = LayerImage::resetCorner(m_layer, visible.size(), ratio);
    {
        QPainter layer(&m_layer);
        // The layer may be larger than this part: what lies beyond is not laid on.
        layer.setClipRect(QRectF(QPointF(0, 0), QSizeF(used.size()) / ratio));
        layer.translate(-visible.topLeft());
        // Restoring undoes a transform, clip or opacity the content sets, which would otherwise
        // shift or weaken the cut below.
        layer.save();
        content(layer);
        layer.restore();
        layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // DestinationIn scales the layer's alpha by the mask's; inside m_solid that factor is one,
        // so those pixels are skipped.
        for (const QRect& edge : QRegion(visible).subtracted(m_solid))
            layer.drawImage(edge.topLeft(), mask, pixelsOf(edge, ratio));
    }
    painter.drawImage(QRectF(visible.topLeft(), QSizeF(used.size()) / ratio), m_layer, used);
}

} // namespace vosk
