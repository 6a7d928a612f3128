/*
 * Declares the error thrown while a crop, scale or fit is being worked out. The private
 * constructor leaves the factories as the way to create one, so a kind always comes with its
 * matching message.
 */
#pragma once

#include "Foundation/UserFacingError.h"

#include <QRectF>
#include <QSizeF>

namespace radureriredad {

// Why a screenshot request cannot be planned against its capture.
class ScreenshotGeometryError : public duzudevi::UserFacingError {
public:
    enum class Kind { scaleFactorOutOfRange, fitBoundNotPositive, cropExtentNotPositive, cropOutsideBounds,
                      sourceSizeNotPositive, fitBoundsEmpty, screenScaleUnknown };

    static ScreenshotGeometryError scaleFactorOutOfRange(double factor);
    static ScreenshotGeometryError fitBoundNotPositive(qint64 bound);
    static ScreenshotGeometryError cropExtentNotPositive(const QRectF& cropRect);
    static ScreenshotGeometryError cropOutsideBounds(const QRectF& cropRect, const QSizeF& sourceSize);
    static ScreenshotGeometryError sourceSizeNotPositive(const QSizeF& sourceSize);
    static ScreenshotGeometryError fitBoundsEmpty();
    // Takes no argument, since there is no usable scale to report.
    static ScreenshotGeometryError screenScaleUnknown();

    // The way to tell the failures apart, as they share one error code.
    Kind kind() const { return m_kind; }

private:
    ScreenshotGeometryError(Kind kind, QString description);
    Kind m_kind;
};

} // namespace radureriredad
