#include "Screens/NoltBottle/NoltSteadyPath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

// Whether laying the kept pixels on blends exactly what painting would: no
// clip or opacity to scale the coverage, plain source-over, and no turn.
bool laysOnAsPainted(const QPainter& painter)
{
    return !painter.hasClipping() && painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && painter.deviceTransform().type() <= QTransform::TxScale;
}

} // namespace

void NoltSteadyPath::fill(QPainter& painter, const QPainterPath& path, const QColor& colour)
{
    paint(painter, {path, QPen(Qt::NoPen), colour, {}, false});
}

void NoltSteadyPath::stroke(QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    paint(painter, {path, pen, QColor(), {}, false});
}

void NoltSteadyPath::paint(QPainter& painter, Request request)
{
    // From the painter's points to the pixels it paints, whatever device a
    // rendering redirects it to.
    request.toDevice = painter.deviceTransform();
    request.isAntialiased = painter.testRenderHint(QPainter::Antialiasing);
    if (!laysOnAsPainted(painter)) {
        paintAsAsked(painter, request);
        return;
    }
    if (!(request == m_last)) {
        m_last = std::move(request);
        m_kept = QImage();
        paintAsAsked(painter, m_last);
        return;
    }
    if (m_kept.isNull())
        keep(m_last);
    painter.save();
    // Device pixels one to one, so that the image is laid on unscaled.
    const QTransform pointsToDevice = painter.worldTransform().inverted() * painter.deviceTransform();
    painter.setWorldTransform(pointsToDevice.inverted());
    painter.drawImage(QPointF(m_keptAt), m_kept);
    painter.restore();
}

void NoltSteadyPath::paintAsAsked(QPainter& painter, const Request& request)
{
    if (request.pen.style() == Qt::NoPen)
        painter.fillPath(request.path, request.colour);
    else
        painter.strokePath(request.path, request.pen);
}

void NoltSteadyPath::keep(const Request& request)
{
    QRectF reach = request.toDevice.map(request.path).controlPointRect();
    if (request.pen.style() != Qt::NoPen) {
        // As far as a join or cap can stand out of the line.
        const double scale = std::sqrt(std::abs(request.toDevice.determinant()));
        const double out = std::max(request.pen.widthF(), 1.0) * scale * std::max(request.pen.miterLimit(), 2.0);
        reach.adjust(-out, -out, out, out);
    }
    const QRect pixels = reach.toAlignedRect().adjusted(-1, -1, 1, 1);
    m_keptAt = pixels.topLeft();
    m_kept = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    m_kept.fill(Qt::transparent);
    QPainter painter(&m_kept);
    painter.setRenderHint(QPainter::Antialiasing, request.isAntialiased);
    painter.setTransform(request.toDevice * QTransform::fromTranslate(-m_keptAt.x(), -m_keptAt.y()));
    paintAsAsked(painter, request);
}

} // namespace vosk
