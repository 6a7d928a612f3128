/*
 * Turns a captured image into encoded screenshot bytes. renderEncoded reads the capture's size,
 * asks ScreenshotGeometry for crop and scale, and either returns the input or decodes it and calls
 * render. render chains transform, which crops before it scales, and renderTransformed, which
 * encodes and records the sizes. Failures checked along the way are thrown as
 * ScreenshotRenderError.
 */
#include "RIDuzudidodUravavi/Screenshots/ScreenshotRenderer.h"

#include "RADurerirEdad/Screenshots/ScreenshotGeometry.h"
#include "RADurerirEdad/Screenshots/ScreenshotRenderError.h"
#include "RIDuzudidodUravavi/Screenshots/LanczosScaler.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace riduzudidoduravavi::ScreenshotRenderer {

using radureriredad::ScreenshotImageFormat;
using radureriredad::ScreenshotRenderError;

namespace {

// The format's raw value doubles as the name by which QImageWriter picks its encoder.
QByteArray writerFormat(ScreenshotImageFormat format)
{
    return radureriredad::rawValue(format).toLatin1();
}

// No compression for TIFF, the request's quality for JPEG.
void applyEncodingProperties(QImageWriter& writer, const radureriredad::ScreenshotEncoding& encoding)
{
    // Qt takes JPEG quality as 0 to 100, so 0.85 becomes 85. Rounding keeps a product just under a
    // whole number from losing a step.
    if (encoding.format == ScreenshotImageFormat::jpeg)
        writer.setQuality(int(std::lround(encoding.quality * 100)));
    if (encoding.format == ScreenshotImageFormat::tiff)
        writer.setCompression(0);
}

} // namespace

QImage transform(const QImage& image, const radureriredad::ScreenshotPlan& plan)
{
    QImage cropped = image;
    if (plan.cropRect) {
        cropped = image.copy(*plan.cropRect);
        if (cropped.isNull())
            throw ScreenshotRenderError::croppingFailed(QRectF(*plan.cropRect), image.size());
    }
    // Compared after the crop, so a crop that already has the output size skips the filter and
    // keeps its pixel format; a scaled image comes back as premultiplied ARGB.
    if (cropped.size() == plan.outputSize)
        return cropped;
    QImage scaled = lanczosScaled(cropped, plan.outputSize);
    // An empty output size gives a null image just as a failed allocation does, and both end as
    // this error.
    if (scaled.isNull())
        throw ScreenshotRenderError::contextCreationFailed(plan.outputSize);
    return scaled;
}

QByteArray encode(const QImage& image, const radureriredad::ScreenshotEncoding& encoding)
{
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too. 0 is
    // refused and 1 accepted; formats other than JPEG skip the check.
    if (encoding.format == ScreenshotImageFormat::jpeg && !(encoding.quality > 0 && encoding.quality <= 1))
        throw ScreenshotRenderError::compressionQualityOutOfRange(encoding.quality);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, writerFormat(encoding.format));
    if (!writer.canWrite())
        throw ScreenshotRenderError::destinationCreationFailed(encoding.format);
    applyEncodingProperties(writer, encoding);
    if (!writer.write(image))
        throw ScreenshotRenderError::encodingFailed(encoding.format);
    return bytes;
}

radureriredad::ScreenshotResult renderTransformed(const QImage& transformed, QSize sourceSize,
                                                  const radureriredad::ScreenshotEncoding& encoding,
                                                  std::optional<double> screenScale)
{
    return radureriredad::ScreenshotResult{encode(transformed, encoding), encoding.format, transformed.size(), sourceSize,
                                           screenScale};
}

radureriredad::ScreenshotResult render(const QImage& image, const radureriredad::ScreenshotPlan& plan,
                                       const radureriredad::ScreenshotEncoding& encoding, std::optional<double> screenScale)
{
    // The source size is taken from the image before cropping, so the result reports both the
    // original and the final dimensions.
    return renderTransformed(transform(image, plan), image.size(), encoding, screenScale);
}

radureriredad::ScreenshotResult renderEncoded(const QByteArray& encoded, const radureriredad::ScreenshotConfiguration& configuration,
                                              std::optional<double> screenScale)
{
    // The limit is static in QImageReader, so it applies to the whole process, and it has to be
    // set before read decodes.
    QImageReader::setAllocationLimit(decodingAllocationLimitMegabytes);
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        throw ScreenshotRenderError::unreadableImageData();
    // Asks for the size without decoding the pixels. QImageReader gives an invalid size of -1 by
    // -1 when it cannot tell, which the next check refuses.
    const QSize reported = reader.size();
    if (!(reported.width() > 0 && reported.height() > 0))
        throw ScreenshotRenderError::unknownImageDimensions();
    const radureriredad::ScreenshotGeometry::CropAndScale decided =
        radureriredad::ScreenshotGeometry::cropAndScale(configuration, QSizeF(reported), screenScale);
    // All four conditions must hold: a crop, a scale other than exactly 1, or another format on
    // either side needs a decode and a fresh encode.
    const bool unchangedPNG = !decided.cropRect && decided.scaleFactor == 1
                              && configuration.encoding.format == ScreenshotImageFormat::png && reader.format() == "png";
    if (unchangedPNG)
        return radureriredad::ScreenshotResult{encoded, ScreenshotImageFormat::png, reported, reported, screenScale};
    const QImage decoded = reader.read();
    if (decoded.isNull())
        throw ScreenshotRenderError::decodingFailed();
    const radureriredad::ScreenshotPlan plan{decided.cropRect, decided.scaleFactor,
                                             radureriredad::ScreenshotGeometry::outputSize(decided.workingSize, decided.scaleFactor)};
    return render(decoded, plan, configuration.encoding, screenScale);
}

} // namespace riduzudidoduravavi::ScreenshotRenderer
