#pragma once

#include "RADurerirEdad/Screenshots/ScreenshotFormat.h"

#include <QByteArray>
#include <QRect>
#include <QSize>

#include <optional>

namespace radureriredad {

// What to do with a capture: an integral crop inside the source, a scale
// factor in (0, 1] and the output size in whole pixels.
struct ScreenshotPlan {
    std::optional<QRect> cropRect;
    double scaleFactor = 1;
    QSize outputSize;

    bool operator==(const ScreenshotPlan&) const = default;
};

// An encoded screenshot with the sizes before and after cropping and scaling.
struct ScreenshotResult {
    QByteArray imageData;
    ScreenshotImageFormat format = ScreenshotImageFormat::png;
    QSize size;
    QSize sourceSize;
    std::optional<double> screenScale;
};

} // namespace radureriredad
