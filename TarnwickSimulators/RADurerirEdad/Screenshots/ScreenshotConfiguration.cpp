/*
 * Maps format and unit names to typed values and renders a screenshot request as text. A
 * configuration's description is put together from those of its parts, and the rectangle and size
 * texts also serve the geometry and render errors.
 */
#include "RADurerirEdad/Screenshots/ScreenshotConfiguration.h"

#include "RADurerirEdad/Text/NumberText.h"

namespace radureriredad {

ScreenshotEncoding ScreenshotEncoding::fromFormat(const ScreenshotFormat& format)
{
    // The comparison is exact, so "PNG" is refused, and so is "tiff", although a TIFF encoding can
    // be built directly.
    if (format == ScreenshotFormat::png())
        return png();
    if (format == ScreenshotFormat::jpeg())
        return jpeg(defaultJPEGQuality);
    throw ScreenshotFormatError::unrecognizedFormat(format.rawValue);
}

std::optional<double> ScreenshotEncoding::compressionQuality() const
{
    // The other formats store a quality of 0 that means nothing, so it is withheld here.
    if (format == ScreenshotImageFormat::jpeg)
        return quality;
    return std::nullopt;
}

QString ScreenshotEncoding::description() const
{
    switch (format) {
    case ScreenshotImageFormat::png:
        return QStringLiteral("PNG");
    case ScreenshotImageFormat::tiff:
        return QStringLiteral("TIFF");
    case ScreenshotImageFormat::jpeg:
        break;
    }
    return QString::asprintf("JPEG (quality %.2f)", quality);
}

QString rawValue(ScreenshotUnit unit)
{
    return unit == ScreenshotUnit::pixels ? QStringLiteral("pixels") : QStringLiteral("points");
}

std::optional<ScreenshotUnit> screenshotUnitFromRawValue(const QString& text)
{
    // The inverse of rawValue for units; case matters, so "Pixels" yields nothing.
    if (text == QStringLiteral("pixels"))
        return ScreenshotUnit::pixels;
    if (text == QStringLiteral("points"))
        return ScreenshotUnit::points;
    return std::nullopt;
}

namespace {

QString boundText(const std::optional<qint64>& bound)
{
    return bound ? QString::number(*bound) : QStringLiteral("unbounded");
}

} // namespace

QString ScreenshotScale::description() const
{
    switch (kind) {
    case Kind::factor:
        return QString::asprintf("Factor %.4f", factorValue);
    case Kind::fit:
        // A missing bound is spelled out: a width of 800 with no height gives "Fit 800xunbounded".
        return QStringLiteral("Fit ") + boundText(maxWidth) + QStringLiteral("x") + boundText(maxHeight);
    case Kind::native:
        break;
    }
    return QStringLiteral("Native");
}

QString ScreenshotConfiguration::description() const
{
    // A default request starts "Encoding PNG | Crop full screen | Scale Native | Unit pixels |
    // Display ", followed by the display's own text.
    return QStringLiteral("Encoding ") + encoding.description() + QStringLiteral(" | Crop ")
           + (cropRect ? rectangleText(*cropRect) : QStringLiteral("full screen")) + QStringLiteral(" | Scale ")
           + scale.description() + QStringLiteral(" | Unit ") + rawValue(unit) + QStringLiteral(" | Display ")
           + display.description();
}

QString rectangleText(const QRectF& rectangle)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(doubleText(rectangle.x()), doubleText(rectangle.y()), doubleText(rectangle.width()), doubleText(rectangle.height()));
}

QString sizeText(const QSizeF& size)
{
    return QStringLiteral("(%1, %2)").arg(doubleText(size.width()), doubleText(size.height()));
}

} // namespace radureriredad
