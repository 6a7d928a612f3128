#pragma once

#include "RADurerirEdad/Screenshots/ScreenshotFormat.h"
#include "RADurerirEdad/Targets/DisplaySelection.h"

#include <QRectF>

#include <optional>

namespace radureriredad {

// How a screenshot is encoded.
struct ScreenshotEncoding {
    static constexpr double defaultJPEGQuality = 0.8;

    ScreenshotImageFormat format = ScreenshotImageFormat::png;
    double quality = 0; // jpeg only

    static ScreenshotEncoding png() { return {ScreenshotImageFormat::png, 0}; }
    static ScreenshotEncoding tiff() { return {ScreenshotImageFormat::tiff, 0}; }
    static ScreenshotEncoding jpeg(double quality) { return {ScreenshotImageFormat::jpeg, quality}; }
    // "png" and "jpeg" (quality 0.8); anything else throws ScreenshotFormatError.
    static ScreenshotEncoding fromFormat(const ScreenshotFormat& format);

    std::optional<double> compressionQuality() const;
    // "PNG", "TIFF", "JPEG (quality 0.80)".
    QString description() const;
    bool operator==(const ScreenshotEncoding&) const = default;
};

enum class ScreenshotUnit { pixels, points };
QString rawValue(ScreenshotUnit unit);
std::optional<ScreenshotUnit> screenshotUnitFromRawValue(const QString& text);

// Shrink by a factor in (0, 1], fit into bounds (never enlarging), or keep.
struct ScreenshotScale {
    enum class Kind { factor, fit, native };

    Kind kind = Kind::native;
    double factorValue = 1;
    std::optional<qint64> maxWidth;
    std::optional<qint64> maxHeight;

    static ScreenshotScale factor(double value) { return {Kind::factor, value, {}, {}}; }
    static ScreenshotScale fit(std::optional<qint64> maxWidth, std::optional<qint64> maxHeight) { return {Kind::fit, 1, maxWidth, maxHeight}; }
    static ScreenshotScale native() { return {}; }

    QString description() const;
    bool operator==(const ScreenshotScale&) const = default;
};

// One screenshot request: encoding, region, scale, the unit of region and
// fit bounds, and the display to capture.
struct ScreenshotConfiguration {
    ScreenshotEncoding encoding;
    std::optional<QRectF> cropRect;
    ScreenshotScale scale;
    ScreenshotUnit unit = ScreenshotUnit::pixels;
    DisplaySelection display = DisplaySelection::active();

    QString description() const;
};

// A rectangle and a size as the descriptions print them: "(0.0, 0.0, 10.0, 5.0)", "(10.0, 5.0)".
QString rectangleText(const QRectF& rectangle);
QString sizeText(const QSizeF& size);

} // namespace radureriredad
