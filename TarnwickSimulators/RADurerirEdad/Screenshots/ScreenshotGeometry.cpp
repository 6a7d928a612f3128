/*
 * Turns a screenshot request and the size of its source into a crop in source pixels, a scale
 * factor and an output size. plan calls cropAndScale, which settles the points factor, then the
 * crop, then the scale, and feeds the result to outputSize. The order matters because fit bounds
 * are measured against the cropped size, not the full source. Checks written as a negated
 * comparison also reject NaN.
 */
#include "RADurerirEdad/Screenshots/ScreenshotGeometry.h"

#include "RADurerirEdad/Screenshots/ScreenshotGeometryError.h"

#include <algorithm>
#include <cmath>

namespace radureriredad::ScreenshotGeometry {

namespace {

// Only a crop or fit bounds are measured in points.
double pointsToPixels(const ScreenshotConfiguration& configuration, std::optional<double> screenScale)
{
    if (configuration.unit == ScreenshotUnit::pixels)
        return 1;
    // A plain factor has no unit, so a request in points without a crop or fit works even where
    // the screen scale is unknown.
    const bool measuresNothing = !configuration.cropRect && configuration.scale.kind != ScreenshotScale::Kind::fit;
    if (measuresNothing)
        return 1;
    if (!screenScale || !(*screenScale > 0))
        throw ScreenshotGeometryError::screenScaleUnknown();
    return *screenScale;
}

// The smallest integral rectangle holding the scaled crop, clipped to the source.
QRect pixelCrop(const QRectF& requested, double factor, const QSizeF& sourceSize)
{
    if (!(requested.width() > 0) || !(requested.height() > 0))
        throw ScreenshotGeometryError::cropExtentNotPositive(requested);
    // Edges round outwards so that no requested part is lost: x 10.3 and width 5 at factor 2 span
    // 20.6 to 30.6, which becomes 20 to 31.
    const double left = std::floor(requested.x() * factor);
    const double top = std::floor(requested.y() * factor);
    const double right = std::ceil((requested.x() + requested.width()) * factor);
    const double bottom = std::ceil((requested.y() + requested.height()) * factor);
    const double clippedLeft = std::max(left, 0.0);
    const double clippedTop = std::max(top, 0.0);
    const double clippedRight = std::min(right, sourceSize.width());
    const double clippedBottom = std::min(bottom, sourceSize.height());
    // Checked after clipping, so a crop starting at x 100 on a source 100 wide has nothing left
    // and fails.
    if (!(clippedRight - clippedLeft >= 1) || !(clippedBottom - clippedTop >= 1))
        throw ScreenshotGeometryError::cropOutsideBounds(requested, sourceSize);
    return QRect(int(clippedLeft), int(clippedTop), int(clippedRight - clippedLeft), int(clippedBottom - clippedTop));
}

double fitFactor(const ScreenshotScale& scale, double pointsFactor, const QSize& working)
{
    if (!scale.maxWidth && !scale.maxHeight)
        throw ScreenshotGeometryError::fitBoundsEmpty();
    double factor = 1;
    if (scale.maxWidth) {
        if (*scale.maxWidth < 1)
            throw ScreenshotGeometryError::fitBoundNotPositive(*scale.maxWidth);
        // A bound of 200 points at factor 2 on 800 pixels gives 400 / 800 = 0.5; the cap of 1
        // prevents enlarging.
        factor = std::min(pointsFactor * double(*scale.maxWidth) / working.width(), 1.0);
    }
    if (scale.maxHeight) {
        if (*scale.maxHeight < 1)
            throw ScreenshotGeometryError::fitBoundNotPositive(*scale.maxHeight);
        // Taking the minimum with the width's factor lets the tighter bound decide and keeps the
        // aspect ratio.
        factor = std::min(pointsFactor * double(*scale.maxHeight) / working.height(), factor);
    }
    return factor;
}

double scaleFactor(const ScreenshotScale& scale, double pointsFactor, const QSize& working)
{
    switch (scale.kind) {
    case ScreenshotScale::Kind::factor:
        if (!(scale.factorValue > 0 && scale.factorValue <= 1))
            throw ScreenshotGeometryError::scaleFactorOutOfRange(scale.factorValue);
        return scale.factorValue;
    case ScreenshotScale::Kind::native:
        return 1;
    case ScreenshotScale::Kind::fit:
        break;
    }
    return fitFactor(scale, pointsFactor, working);
}

} // namespace

CropAndScale cropAndScale(const ScreenshotConfiguration& configuration, const QSizeF& sourceSize,
                          std::optional<double> screenScale)
{
    if (!(sourceSize.width() >= 1) || !(sourceSize.height() >= 1))
        throw ScreenshotGeometryError::sourceSizeNotPositive(sourceSize);
    const double pointsFactor = pointsToPixels(configuration, screenScale);
    CropAndScale result;
    // Fractions are cut off, but both sides stay at least 1, as do those of a crop, so fitFactor
    // never divides by zero.
    result.workingSize = QSize(int(sourceSize.width()), int(sourceSize.height()));
    if (configuration.cropRect) {
        result.cropRect = pixelCrop(*configuration.cropRect, pointsFactor, sourceSize);
        result.workingSize = result.cropRect->size();
    }
    result.scaleFactor = scaleFactor(configuration.scale, pointsFactor, result.workingSize);
    return result;
}

QSize outputSize(const QSize& workingSize, double scaleFactor)
{
    // A side of 5 at 0.5 gives 2.5 and rounds to 3; a side of 1 at 0.1 would round to 0 and is
    // raised to 1.
    const auto dimension = [scaleFactor](int working) {
        return std::max(1, int(std::floor(double(working) * scaleFactor + 0.5)));
    };
    return QSize(dimension(workingSize.width()), dimension(workingSize.height()));
}

ScreenshotPlan plan(const ScreenshotConfiguration& configuration, const QSizeF& sourceSize, std::optional<double> screenScale)
{
    const CropAndScale decided = cropAndScale(configuration, sourceSize, screenScale);
    return ScreenshotPlan{decided.cropRect, decided.scaleFactor, outputSize(decided.workingSize, decided.scaleFactor)};
}

} // namespace radureriredad::ScreenshotGeometry
