#include "Core/GameModelTools/ProxyModelError.h"

namespace vosk {

ProxyModelError::ProxyModelError(Kind kind, const QString& description, int status, QString text)
    : UserFacingError(description, QStringLiteral("model_service"))
    , m_kind(kind)
    , m_status(status)
    , m_text(std::move(text))
{
}

ProxyModelError ProxyModelError::httpStatus(int status, const QString& text)
{
    const QString description = text.isEmpty()
        ? QStringLiteral("The 3D model service answered ") + QString::number(status) + u'.'
        : text;
    return {Kind::httpStatus, description, status, text};
}

ProxyModelError ProxyModelError::signedOut()
{
    return {Kind::signedOut,
            QStringLiteral("The Tarnwick account is not signed in; the user signs in from Accounts on the project list."),
            0, {}};
}

ProxyModelError ProxyModelError::notInThisBuild()
{
    return {Kind::notInThisBuild, QStringLiteral("3D models are not available in this build."), 0, {}};
}

ProxyModelError ProxyModelError::outOfCredits()
{
    return {Kind::outOfCredits, QStringLiteral("Out of credits."), 0, {}};
}

ProxyModelError ProxyModelError::invalidResponse()
{
    return {Kind::invalidResponse, QStringLiteral("The 3D model service answered with something other than a model."), 0, {}};
}

} // namespace vosk
