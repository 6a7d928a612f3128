/*
 * Words the failures of turning a capture into an encoded image, from reading its bytes to
 * cropping, scaling and writing the result. The factories put sizes, formats and qualities into
 * the message only; afterwards just the kind can be read back as a separate value. One error code
 * covers them all.
 */
#include "RADurerirEdad/Screenshots/ScreenshotRenderError.h"

#include "RADurerirEdad/Screenshots/ScreenshotConfiguration.h"
#include "RADurerirEdad/Text/NumberText.h"

namespace radureriredad {

namespace {

// Whole pixels, such as "800x600"; QSize holds integers, so no fraction is lost.
QString pixelsText(const QSize& size)
{
    return QString::number(size.width()) + QStringLiteral("x") + QString::number(size.height());
}

} // namespace

ScreenshotRenderError::ScreenshotRenderError(Kind kind, QString description)
    : UserFacingError(std::move(description), QStringLiteral("screenshot_render_failed"))
    , m_kind(kind)
{
}

ScreenshotRenderError ScreenshotRenderError::croppingFailed(const QRectF& cropRect, const QSize& sourceSize)
{
    // Sizes and rectangles print differently: "Failed to crop an image of 100x50 pixels to (0.0,
    // 0.0, 10.0, 5.0)".
    return ScreenshotRenderError(Kind::croppingFailed, QStringLiteral("Failed to crop an image of ") + pixelsText(sourceSize)
                                                           + QStringLiteral(" pixels to ") + rectangleText(cropRect));
}

ScreenshotRenderError ScreenshotRenderError::contextCreationFailed(const QSize& size)
{
    return ScreenshotRenderError(Kind::contextCreationFailed,
                                 QStringLiteral("Failed to create a drawing context of ") + pixelsText(size) + QStringLiteral(" pixels"));
}

ScreenshotRenderError ScreenshotRenderError::scalingFailed(const QSize& size)
{
    return ScreenshotRenderError(Kind::scalingFailed,
                                 QStringLiteral("Failed to scale an image to ") + pixelsText(size) + QStringLiteral(" pixels"));
}

ScreenshotRenderError ScreenshotRenderError::destinationCreationFailed(ScreenshotImageFormat format)
{
    // The argument's type selects the rawValue overload for image formats, giving "jpeg" for
    // example, not the one for units.
    return ScreenshotRenderError(Kind::destinationCreationFailed,
                                 QStringLiteral("Failed to create an image destination for ") + rawValue(format));
}

ScreenshotRenderError ScreenshotRenderError::encodingFailed(ScreenshotImageFormat format)
{
    return ScreenshotRenderError(Kind::encodingFailed, QStringLiteral("Failed to encode an image as ") + rawValue(format));
}

ScreenshotRenderError ScreenshotRenderError::compressionQualityOutOfRange(double quality)
{
    // The lower end is excluded and the upper included, so 0 is out of range while 1 and the
    // default of 0.8 are within it.
    return ScreenshotRenderError(Kind::compressionQualityOutOfRange, QStringLiteral("JPEG compression quality ")
                                                                         + doubleText(quality)
                                                                         + QStringLiteral(" is not in the range (0, 1]"));
}

ScreenshotRenderError ScreenshotRenderError::colorSpaceCreationFailed()
{
    return ScreenshotRenderError(Kind::colorSpaceCreationFailed, QStringLiteral("Failed to create the sRGB screenshot color space"));
}

ScreenshotRenderError ScreenshotRenderError::unreadableImageData()
{
    // This and the next two separate the stages of reading a capture: bytes that are no image, an
    // image without dimensions, and one whose content fails to decode.
    return ScreenshotRenderError(Kind::unreadableImageData, QStringLiteral("Captured bytes are not a readable image"));
}

ScreenshotRenderError ScreenshotRenderError::unknownImageDimensions()
{
    return ScreenshotRenderError(Kind::unknownImageDimensions, QStringLiteral("Captured image does not report its dimensions"));
}

ScreenshotRenderError ScreenshotRenderError::decodingFailed()
{
    return ScreenshotRenderError(Kind::decodingFailed, QStringLiteral("Failed to decode the captured image"));
}

} // namespace radureriredad
