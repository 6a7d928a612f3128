/*
 * Gives each kind of image failure its own factory, and the private constructor leaves other code
 * no way to build one directly. Only a failed error keeps a status from the caller; the other
 * three kinds carry 0.
 */
#include "Core/Roadmap/ImageError.h"

namespace vosk::ImageTools {

ImageError::ImageError(Kind kind, const QString& message, int status)
    : UserFacingError(message, QStringLiteral("image_service"))
    , m_kind(kind)
    , m_status(status)
{
}

ImageError ImageError::failed(const QString& message, int status)
{
    return {Kind::failed, message, status};
}

ImageError ImageError::refused(const QString& message)
{
    return {Kind::refused, message, 0};
}

ImageError ImageError::signedOut()
{
    return {Kind::signedOut,
            QStringLiteral("The Tarnwick account is not signed in; the user signs in from Accounts on the project list."),
            0};
}

ImageError ImageError::invalidResponse()
{
    return {Kind::invalidResponse, QStringLiteral("The image service sent an answer without an image."), 0};
}

} // namespace vosk::ImageTools
