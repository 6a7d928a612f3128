/*
 * Declares the error for failures while an image is processed, as opposed to
 * ScreenshotGeometryError, which rejects the request's numbers beforehand. Instances come from the
 * factories, each of which fixes the kind and the message together.
 */
#pragma once

#include "RADurerirEdad/Screenshots/ScreenshotFormat.h"

#include <QRectF>
#include <QSize>

namespace radureriredad {

// Why a capture could not be cropped, scaled, encoded or decoded.
class ScreenshotRenderError : public duzudevi::UserFacingError {
public:
    enum class Kind { croppingFailed, contextCreationFailed, scalingFailed, destinationCreationFailed, encodingFailed,
                      compressionQualityOutOfRange, colorSpaceCreationFailed, unreadableImageData,
                      unknownImageDimensions, decodingFailed };

    // The crop is a QRectF so that rectangleText can print it, while the source is in whole
    // pixels.
    static ScreenshotRenderError croppingFailed(const QRectF& cropRect, const QSize& sourceSize);
    static ScreenshotRenderError contextCreationFailed(const QSize& size);
    static ScreenshotRenderError scalingFailed(const QSize& size);
    static ScreenshotRenderError destinationCreationFailed(ScreenshotImageFormat format);
    static ScreenshotRenderError encodingFailed(ScreenshotImageFormat format);
    // Concerns JPEG only; the other encodings carry no meaningful quality.
    static ScreenshotRenderError compressionQualityOutOfRange(double quality);
    static ScreenshotRenderError colorSpaceCreationFailed();
    static ScreenshotRenderError unreadableImageData();
    static ScreenshotRenderError unknownImageDimensions();
    static ScreenshotRenderError decodingFailed();

    // Needed to tell the failures apart, because the error code is the same for each.
    Kind kind() const { return m_kind; }

private:
    ScreenshotRenderError(Kind kind, QString description);
    Kind m_kind;
};

} // namespace radureriredad
