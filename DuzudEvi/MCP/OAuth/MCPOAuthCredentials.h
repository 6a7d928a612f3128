#pragma once

#include "MCP/MCPCredentials.h"

#include <QPointer>
#include <QString>

namespace duzudevi {

class HttpClient;
class MCPTokenRefresher;

// Signs the requests of an integration that signs in with OAuth: the one
// header "Authorization" with "Bearer " and the access token the refresher
// hands out, and a forced refresh after the server refused it. Holds no
// state of its own, so one object may serve many requests at once; used on
// the refresher's thread. Signs nothing once the refresher or the session is
// gone.
class MCPOAuthCredentials final : public MCPCredentials {
public:
    // session: where token requests go.
    MCPOAuthCredentials(QString integrationID, MCPTokenRefresher* refresher, HttpClient* session);

    const QString& integrationID() const { return m_integrationID; }

    // Empty without tokens: the request then goes out unsigned.
    QCoro::Task<MCPHeaderFields> headers() override;
    // The challenge is not looked at: true when a forced refresh of kept
    // tokens that have a refresh token gave new ones.
    QCoro::Task<bool> refresh(std::optional<MCPAuthChallenge> challenge) override;

private:
    QString m_integrationID;
    QPointer<MCPTokenRefresher> m_refresher;
    QPointer<HttpClient> m_session;
};

} // namespace duzudevi
