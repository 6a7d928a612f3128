#include "MCP/OAuth/MCPOAuthCredentials.h"

#include "Foundation/HttpClient.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

namespace duzudevi {

MCPOAuthCredentials::MCPOAuthCredentials(QString integrationID, MCPTokenRefresher* refresher, HttpClient* session)
    : m_integrationID(std::move(integrationID))
    , m_refresher(refresher)
    , m_session(session)
{
}

QCoro::Task<MCPHeaderFields> MCPOAuthCredentials::headers()
{
    // Copied before the first suspension: nothing waits on this object.
    const QPointer<MCPTokenRefresher> refresher = m_refresher;
    const QPointer<HttpClient> session = m_session;
    const QString integrationID = m_integrationID;
    if (!refresher || !session)
        co_return MCPHeaderFields();
    const std::optional<OAuthTokens> tokens = co_await refresher->tokens(integrationID, session.data(), false);
    MCPHeaderFields fields;
    // "Bearer " whatever the token type says: MCP servers take nothing else.
    if (tokens)
        fields.emplace(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + tokens->accessToken);
    co_return fields;
}

QCoro::Task<bool> MCPOAuthCredentials::refresh(std::optional<MCPAuthChallenge>)
{
    const QPointer<MCPTokenRefresher> refresher = m_refresher;
    const QPointer<HttpClient> session = m_session;
    const QString integrationID = m_integrationID;
    if (!refresher || !session)
        co_return false;
    // Without a refresh token there is nothing to renew, and no request.
    const std::optional<OAuthTokens> stored = refresher->storedTokens(integrationID);
    if (!stored || !stored->refreshToken)
        co_return false;
    const std::optional<OAuthTokens> renewed = co_await refresher->tokens(integrationID, session.data(), true);
    co_return renewed.has_value();
}

} // namespace duzudevi
