#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

#include <optional>

namespace radureriredad {

// A caller's name for a screenshot format; any text can be held.
struct ScreenshotFormat {
    QString rawValue;

    static ScreenshotFormat png() { return {QStringLiteral("png")}; }
    static ScreenshotFormat jpeg() { return {QStringLiteral("jpeg")}; }
    bool operator==(const ScreenshotFormat&) const = default;
};

class ScreenshotFormatError : public duzudevi::UserFacingError {
public:
    static ScreenshotFormatError unrecognizedFormat(const QString& text);

    const QString& text() const { return m_text; }

private:
    explicit ScreenshotFormatError(QString text);
    QString m_text;
};

// The kind of encoded image.
enum class ScreenshotImageFormat { png, jpeg, tiff };

QString rawValue(ScreenshotImageFormat format);
// Exact raw values only.
std::optional<ScreenshotImageFormat> screenshotImageFormatFromRawValue(const QString& text);

} // namespace radureriredad
