#pragma once

#include "Foundation/Date.h"
#include "Json/Json.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace duzudevi {

class JsonObjectReader;

// The tokens of one integration and everything needed to refresh and revoke
// them without discovering again. Kept in the keychain (MCPOAuthKeychain.h):
// the JSON keys are the field names, absent optionals left out, dates ISO
// 8601 to the whole second in UTC, URLs their absolute texts.
struct OAuthTokens {
    QString accessToken;
    // "Bearer" when the server named none.
    QString tokenType = QStringLiteral("Bearer");
    std::optional<QString> refreshToken;
    // Absent when the server gave no lifetime.
    std::optional<Date> expiresAt;
    // The scopes granted.
    QStringList scopes;
    QString issuer;
    QString clientID;
    std::optional<QString> clientSecret;
    QString tokenEndpointAuthMethod;
    QUrl tokenEndpoint;
    std::optional<QUrl> revocationEndpoint;
    // The resource indicator the tokens were issued for.
    QString resource;

    bool operator==(const OAuthTokens&) const = default;

    // Throws JsonDecodeError for a missing key, a mistyped value, a date that
    // is not ISO 8601 or an address that is not an absolute URL.
    static OAuthTokens fromJson(const JsonObjectReader& object);
    Json toJson() const;
};

} // namespace duzudevi
