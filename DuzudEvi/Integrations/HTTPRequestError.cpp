#include "Integrations/HTTPRequestError.h"

namespace duzudevi {

HTTPRequestError::HTTPRequestError(Kind kind, const QString& message, const QString& code, int status)
    : UserFacingError(message, code)
    , m_kind(kind)
    , m_status(status)
{
}

HTTPRequestError HTTPRequestError::outsideBase(const QString& path, const QString& base)
{
    return {Kind::outsideBase,
            path + QStringLiteral(" is not under ") + base + QStringLiteral(", the only address this API's requests go to."),
            QStringLiteral("outside_base")};
}

HTTPRequestError HTTPRequestError::reservedHeader(const QString& name)
{
    return {Kind::reservedHeader, name + QStringLiteral(" is set by Tarnwick, which signs the request itself: leave it out."),
            QStringLiteral("reserved_header")};
}

HTTPRequestError HTTPRequestError::missingArgument(const QString& name)
{
    return {Kind::missingArgument, name + QStringLiteral(" is required."), QStringLiteral("missing_argument")};
}

HTTPRequestError HTTPRequestError::badArgument(const QString& message)
{
    return {Kind::badArgument, message, QStringLiteral("bad_argument")};
}

HTTPRequestError HTTPRequestError::document(int status)
{
    return {Kind::document,
            QStringLiteral("Reading the OpenAPI document failed with HTTP ") + QString::number(status) + u'.',
            QStringLiteral("document"), status};
}

} // namespace duzudevi
