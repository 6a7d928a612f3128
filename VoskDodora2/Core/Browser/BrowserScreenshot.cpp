#include "Core/Browser/BrowserScreenshot.h"

#include "Foundation/BackgroundWork.h"

#include <QColorSpace>
#include <QCryptographicHash>

#include <functional>

namespace vosk {

namespace {

QImage inSrgbRgba(const QImage& image)
{
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        return image.convertedToColorSpace(QColorSpace(QColorSpace::SRgb))
            .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

} // namespace

std::optional<QByteArray> BrowserScreenshot::fingerprintOf(const QImage& image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const QImage pixels = inSrgbRgba(image);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData((QString::number(pixels.width()) + u'x' + QString::number(pixels.height())).toUtf8());
    // Row by row: a row of the image may be padded past its pixels.
    const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes));
    return hash.result();
}

QCoro::Task<std::optional<QByteArray>> BrowserScreenshot::fingerprintInBackground(QImage image)
{
    std::function<std::optional<QByteArray>()> work = [image] { return fingerprintOf(image); };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

} // namespace vosk
