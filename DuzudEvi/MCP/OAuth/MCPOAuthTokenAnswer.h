#pragma once

#include "Foundation/Date.h"
#include "MCP/OAuth/AuthorizationServerMetadata.h"
#include "MCP/OAuth/OAuthTokens.h"
#include "Values/JSONValue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace duzudevi::MCPOAuth {

// What a token answer is read against: whatever the answer leaves out comes
// from here. A refresh has the old tokens and no metadata; a code exchange
// has the metadata and no old tokens.
struct TokenAnswerBasis {
    std::optional<OAuthTokens> previous;
    std::optional<AuthorizationServerMetadata> server;
    QString issuer;
    QString clientID;
    std::optional<QString> clientSecret;
    QString tokenEndpointAuthMethod;
    QString resource;
    // The scopes when the answer names none.
    QStringList defaultScopes;
};

// The tokens of a token endpoint's answer (a JSON object with a string
// "access_token"). The expiry is now plus "expires_in" when that is a number
// (whole or not), else absent; a missing refresh token keeps the previous
// one; a missing "scope" gives the default scopes.
OAuthTokens readTokenAnswer(const JSONValue& answer, const TokenAnswerBasis& basis, Date now);

} // namespace duzudevi::MCPOAuth
