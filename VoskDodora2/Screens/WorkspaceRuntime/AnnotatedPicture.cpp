#include "Screens/WorkspaceRuntime/AnnotatedPicture.h"

#include "Foundation/BackgroundWork.h"
#include "Screens/Browser/SimulatorAnnotationPainter.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

namespace vosk::AnnotatedPicture {

namespace {

// One stroke drawn alone on a clear picture of the pixels it covers.
struct StrokeLayer {
    QImage picture;
    // Where the layer lies on the annotated picture, in points.
    QPointF topLeft;
};

// The pixels the stroke's pen may touch, within the picture.
QRect strokePixels(const SimulatorAnnotationStroke& stroke, const QSizeF& points, double scale, const QSize& pixels)
{
    if (stroke.points.isEmpty())
        return {};
    const auto [left, right] = std::minmax_element(stroke.points.begin(), stroke.points.end(),
                                                   [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    const auto [top, bottom] = std::minmax_element(stroke.points.begin(), stroke.points.end(),
                                                   [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    const double margin = SimulatorAnnotationPainter::strokeWidth(points);
    const QRectF inPoints(QPointF(left->x() * points.width() - margin, top->y() * points.height() - margin),
                          QPointF(right->x() * points.width() + margin, bottom->y() * points.height() + margin));
    const QRectF inPixels(inPoints.topLeft() * scale, inPoints.size() * scale);
    return inPixels.toAlignedRect().intersected(QRect(QPoint(0, 0), pixels));
}

StrokeLayer drawnAlone(const SimulatorAnnotationStroke& stroke, const QSizeF& points, double scale,
                       const QSize& pixels, const QColor& ink)
{
    const QRect covered = strokePixels(stroke, points, scale, pixels);
    if (covered.isEmpty())
        return {};
    StrokeLayer layer{QImage(covered.size(), QImage::Format_ARGB32_Premultiplied), QPointF(covered.topLeft()) / scale};
    if (layer.picture.isNull())
        return {};
    layer.picture.setDevicePixelRatio(scale);
    layer.picture.fill(Qt::transparent);
    QPainter painter(&layer.picture);
    painter.translate(-layer.topLeft);
    SimulatorAnnotationPainter::paint(painter, {stroke}, points, ink);
    return layer;
}

// Antialiased wide pens are most of the work: each stroke is drawn on its
// own layer, the layers spread over the cores and laid on in stroke order.
// Laying a premultiplied layer over the picture gives the pixels drawing the
// stroke there would.
std::vector<StrokeLayer> drawnLayers(const QList<SimulatorAnnotationStroke>& strokes, const QSizeF& points,
                                     double scale, const QSize& pixels, const QColor& ink)
{
    std::vector<StrokeLayer> layers(size_t(strokes.size()));
    const qsizetype workers = std::clamp<qsizetype>(QThread::idealThreadCount(), 1, strokes.size());
    const auto drawShare = [&](qsizetype first) {
        for (qsizetype index = first; index < strokes.size(); index += workers)
            layers[size_t(index)] = drawnAlone(strokes[index], points, scale, pixels, ink);
    };
    std::vector<std::jthread> helpers;
    for (qsizetype first = 1; first < workers; ++first)
        helpers.emplace_back(drawShare, first);
    drawShare(0);
    helpers.clear();
    return layers;
}

} // namespace

QImage drawAnnotation(const QImage& picture, const QList<SimulatorAnnotationStroke>& strokes, const QColor& ink)
{
    if (strokes.isEmpty() || picture.isNull())
        return picture;
    const std::vector<StrokeLayer> layers = drawnLayers(strokes, picture.deviceIndependentSize(),
                                                        picture.devicePixelRatio(), picture.size(), ink);
    // A copy in the format the painter draws fastest on: the same pixels as
    // the picture drawn onto a clear one, without blending every pixel.
    // Painting on it detaches it from the picture, which stays as it was.
    QImage drawn = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&drawn);
    for (const StrokeLayer& layer : layers)
        if (!layer.picture.isNull())
            painter.drawImage(layer.topLeft, layer.picture);
    painter.end();
    return drawn;
}

QCoro::Task<QImage> drawAnnotationInBackground(QImage picture, QList<SimulatorAnnotationStroke> strokes, QColor ink)
{
    std::function<QImage()> work = [picture, strokes, ink] { return drawAnnotation(picture, strokes, ink); };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

} // namespace vosk::AnnotatedPicture
