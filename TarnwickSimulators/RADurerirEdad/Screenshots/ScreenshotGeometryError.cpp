/*
 * Words the reasons why a request cannot be planned. Each factory pairs one kind with its message,
 * while the constructor gives them all the same error code, so code that must tell them apart has
 * to look at the kind.
 */
#include "RADurerirEdad/Screenshots/ScreenshotGeometryError.h"

#include "RADurerirEdad/Screenshots/ScreenshotConfiguration.h"
#include "RADurerirEdad/Text/NumberText.h"

namespace radureriredad {

ScreenshotGeometryError::ScreenshotGeometryError(Kind kind, QString description)
    : UserFacingError(std::move(description), QStringLiteral("screenshot_geometry_invalid"))
    , m_kind(kind)
{
}

ScreenshotGeometryError ScreenshotGeometryError::scaleFactorOutOfRange(double factor)
{
    // Zero is refused and 1 is accepted; NaN ends up here as well.
    return ScreenshotGeometryError(Kind::scaleFactorOutOfRange,
                                   QStringLiteral("Scale factor ") + doubleText(factor)
                                       + QStringLiteral(" is not in the range (0, 1]; a screenshot can be shrunk but not enlarged"));
}

ScreenshotGeometryError ScreenshotGeometryError::fitBoundNotPositive(qint64 bound)
{
    // Raised for the width and the height alike, without saying which; the width is checked first.
    return ScreenshotGeometryError(Kind::fitBoundNotPositive,
                                   QStringLiteral("Fit bound ") + QString::number(bound) + QStringLiteral(" is not positive"));
}

ScreenshotGeometryError ScreenshotGeometryError::cropExtentNotPositive(const QRectF& cropRect)
{
    // Shows the crop as the caller gave it, before any conversion from points.
    return ScreenshotGeometryError(Kind::cropExtentNotPositive, QStringLiteral("Crop rect ") + rectangleText(cropRect)
                                                                    + QStringLiteral(" has a non-positive width or height"));
}

ScreenshotGeometryError ScreenshotGeometryError::cropOutsideBounds(const QRectF& cropRect, const QSizeF& sourceSize)
{
    // The two measures may differ in unit: the crop is in the request's unit, the screen in source
    // pixels with fractions cut off.
    return ScreenshotGeometryError(Kind::cropOutsideBounds,
                                   QStringLiteral("Crop rect ") + rectangleText(cropRect)
                                       + QStringLiteral(" lies entirely outside a screen of ")
                                       + QString::number(qint64(sourceSize.width())) + QStringLiteral("x")
                                       + QString::number(qint64(sourceSize.height())) + QStringLiteral(" pixels"));
}

ScreenshotGeometryError ScreenshotGeometryError::sourceSizeNotPositive(const QSizeF& sourceSize)
{
    // Goes through sizeText instead of cutting to whole numbers, so the message can show a
    // fractional size.
    return ScreenshotGeometryError(Kind::sourceSizeNotPositive, QStringLiteral("Captured image of ") + sizeText(sourceSize)
                                                                    + QStringLiteral(" has a non-positive width or height"));
}

ScreenshotGeometryError ScreenshotGeometryError::fitBoundsEmpty()
{
    return ScreenshotGeometryError(Kind::fitBoundsEmpty,
                                   QStringLiteral("A fit needs at least one of a maximum width or a maximum height"));
}

ScreenshotGeometryError ScreenshotGeometryError::screenScaleUnknown()
{
    // Covers a scale that is missing as well as one that is zero, negative or NaN, and arises only
    // when a crop or fit is given in points.
    return ScreenshotGeometryError(
        Kind::screenScaleUnknown,
        QStringLiteral("This target does not report a screen scale, so a screenshot region cannot be given in points; use pixels"));
}

} // namespace radureriredad
