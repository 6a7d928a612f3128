#include "Screens/Transcript/LiquidInShape.h"

#include "Views/Decorations/LayerImage.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

// The surface's height at x, along the segment that spans it; `segment`
// moves on from the last one asked for, as x only grows.
double surfaceAt(const QPolygonF& surface, double x, qsizetype& segment)
{
    if (x <= surface.first().x())
        return surface.first().y();
    if (x >= surface.last().x())
        return surface.last().y();
    while (surface[segment + 1].x() < x)
        ++segment;
    const QPointF& left = surface[segment];
    const QPointF& right = surface[segment + 1];
    return left.y() + (right.y() - left.y()) * (x - left.x()) / (right.x() - left.x());
}

} // namespace

void LiquidInShape::setShape(QPainterPath shape)
{
    m_shape = std::move(shape);
    m_coverage = QImage();
}

const QImage& LiquidInShape::coverage(QSize area, qreal ratio)
{
    LayerImage::fillCoverage(m_coverage, m_shape, area, ratio);
    return m_coverage;
}

void LiquidInShape::draw(QPainter& painter, QSize area, const QPolygonF& surface, const QColor& colour)
{
    if (surface.size() < 2)
        return;
    const qreal ratio = painter.device()->devicePixelRatio();
    const QImage& shape = coverage(area, ratio);
    LayerImage::reset(m_liquid, area, ratio);
    const QRgb ink = colour.rgba();
    // Both layers have the area's pixels; their rows are walked by stride,
    // as a frame's few columns would otherwise spend most of it asking the
    // images for each row.
    const int rows = shape.height();
    const auto* coverageBits = reinterpret_cast<const QRgb*>(shape.constBits());
    const qsizetype coverageStride = shape.bytesPerLine() / qsizetype(sizeof(QRgb));
    auto* liquidBits = reinterpret_cast<QRgb*>(m_liquid.bits());
    const qsizetype liquidStride = m_liquid.bytesPerLine() / qsizetype(sizeof(QRgb));
    qsizetype segment = 0;
    for (int column = 0; column < shape.width(); ++column) {
        const double level = surfaceAt(surface, (column + 0.5) / ratio, segment) * ratio;
        for (int row = std::max(0, static_cast<int>(std::floor(level))); row < rows; ++row) {
            const int covered = qAlpha(coverageBits[row * coverageStride + column]);
            if (covered == 0)
                continue;
            const double below = std::clamp(row + 1 - level, 0.0, 1.0);
            const int alpha = static_cast<int>(std::lround(qAlpha(ink) * below * covered / 255.0));
            liquidBits[row * liquidStride + column] = qPremultiply(qRgba(qRed(ink), qGreen(ink), qBlue(ink), alpha));
        }
    }
    painter.drawImage(QPointF(0, 0), m_liquid);
}

} // namespace vosk
