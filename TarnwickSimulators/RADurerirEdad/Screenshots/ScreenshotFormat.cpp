/*
 * Converts image formats to and from their names and builds the error for a name that is not
 * recognized.
 */
#include "RADurerirEdad/Screenshots/ScreenshotFormat.h"

namespace radureriredad {

// The base is constructed before m_text, so the message is built from the text before it is moved.
ScreenshotFormatError::ScreenshotFormatError(QString text)
    : UserFacingError(text + QStringLiteral(" is not a recognized screenshot format"), QStringLiteral("screenshot_format_unrecognized"))
    , m_text(std::move(text))
{
}

ScreenshotFormatError ScreenshotFormatError::unrecognizedFormat(const QString& text)
{
    return ScreenshotFormatError(text);
}

QString rawValue(ScreenshotImageFormat format)
{
    switch (format) {
    case ScreenshotImageFormat::png:
        return QStringLiteral("png");
    case ScreenshotImageFormat::jpeg:
        return QStringLiteral("jpeg");
    case ScreenshotImageFormat::tiff:
        return QStringLiteral("tiff");
    }
    return {};
}

std::optional<ScreenshotImageFormat> screenshotImageFormatFromRawValue(const QString& text)
{
    // Searching through rawValue keeps both directions in step, but a new format must also join
    // this list to be found.
    for (const ScreenshotImageFormat format : {ScreenshotImageFormat::png, ScreenshotImageFormat::jpeg, ScreenshotImageFormat::tiff}) {
        if (rawValue(format) == text)
            return format;
    }
    return std::nullopt;
}

} // namespace radureriredad
