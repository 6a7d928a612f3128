#include "Screens/WorkspaceRuntime/AnnotatedPicture.h"

#include "Foundation/BackgroundWork.h"
#include "Screens/Workspace/SimulatorAnnotationPainter.h"

#include <QPainter>

#include <functional>

namespace vosk::AnnotatedPicture {

QImage drawAnnotation(const QImage& picture, const QList<SimulatorAnnotationStroke>& strokes, const QColor& ink)
{
    if (strokes.isEmpty() || picture.isNull())
        return picture;
    QImage drawn(picture.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(picture.devicePixelRatio());
    drawn.fill(Qt::transparent);
    // The painter works in points: the picture's own scale maps them to its pixels.
    const QSizeF points = picture.deviceIndependentSize();
    QPainter painter(&drawn);
    painter.drawImage(QRectF(QPointF(0, 0), points), picture);
    SimulatorAnnotationPainter::paint(painter, strokes, points, ink);
    painter.end();
    return drawn;
}

QCoro::Task<QImage> drawAnnotationInBackground(QImage picture, QList<SimulatorAnnotationStroke> strokes, QColor ink)
{
    std::function<QImage()> work = [picture, strokes, ink] { return drawAnnotation(picture, strokes, ink); };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

} // namespace vosk::AnnotatedPicture
