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
    // A copy in the format the painter draws fastest on: the same pixels as
    // the picture drawn onto a clear one, without blending every pixel.
    // Painting on it detaches it from the picture, which stays as it was.
    QImage drawn = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSizeF points = picture.deviceIndependentSize();
    QPainter painter(&drawn);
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
