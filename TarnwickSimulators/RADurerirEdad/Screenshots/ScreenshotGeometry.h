#pragma once

#include "RADurerirEdad/Screenshots/ScreenshotConfiguration.h"
#include "RADurerirEdad/Screenshots/ScreenshotPlan.h"

namespace radureriredad::ScreenshotGeometry {

// The crop (in source pixels) and scale factor of a request, before the
// output size is known; shared by planning and by rendering encoded bytes.
struct CropAndScale {
    std::optional<QRect> cropRect;
    double scaleFactor = 1;
    QSize workingSize;
};

// Validates in a fixed order (source size, screen scale, crop extent, crop
// position, scale) and throws ScreenshotGeometryError at the first fault.
CropAndScale cropAndScale(const ScreenshotConfiguration& configuration, const QSizeF& sourceSize,
                          std::optional<double> screenScale);
// Each dimension times the factor, rounded half up, at least 1.
QSize outputSize(const QSize& workingSize, double scaleFactor);
ScreenshotPlan plan(const ScreenshotConfiguration& configuration, const QSizeF& sourceSize, std::optional<double> screenScale);

} // namespace radureriredad::ScreenshotGeometry
