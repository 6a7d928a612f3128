/*
 * Builds the error for a refused client registration, joining the server's texts into one message.
 */
#include "MCP/OAuth/MCPOAuthRegistrationRefusal.h"

namespace duzudevi {

namespace {

QString refusalText(const QString& error, const std::optional<QString>& description)
{
    return description ? error + QStringLiteral(": ") + *description : error;
}

} // namespace

// The base is initialised first, so refusalText reads both texts before the members move them
// away.
MCPOAuthRegistrationRefusal::MCPOAuthRegistrationRefusal(QString error, std::optional<QString> description)
    : UserFacingError(refusalText(error, description), QStringLiteral("registration_refused"))
    , m_error(std::move(error))
    , m_description(std::move(description))
{
}

} // namespace duzudevi
