#pragma once

#include "Foundation/UserFacingError.h"

#include <QString>

namespace vosk::ImageTools {

// Why the image service drew nothing.
class ImageError : public duzudevi::UserFacingError {
public:
    enum class Kind {
        // The service answered with a failure status and its message.
        failed,
        // The content filter refused the subject, with its message.
        refused,
        // No signed-in account, or the service refused its token.
        signedOut,
        // The answer held no image.
        invalidResponse,
    };

    static ImageError failed(const QString& message, int status);
    static ImageError refused(const QString& message);
    static ImageError signedOut();
    static ImageError invalidResponse();

    Kind kind() const { return m_kind; }
    // The HTTP status of a failed answer; 0 otherwise.
    int status() const { return m_status; }

private:
    ImageError(Kind kind, const QString& message, int status);

    Kind m_kind;
    int m_status;
};

} // namespace vosk::ImageTools
