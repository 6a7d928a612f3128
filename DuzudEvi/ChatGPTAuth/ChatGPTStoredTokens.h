#pragma once

#include "ChatGPTAuth/ChatGPTAccount.h"
#include "Foundation/Date.h"
#include "Json/JsonReader.h"

#include <QString>
#include <optional>

namespace duzudevi::ChatGPTAuth {

// The ChatGPT tokens of the one signed-in person, as the keychain item holds
// them (JSON; dates as seconds since 2001-01-01).
struct StoredTokens {
    QString idToken; // "" when none was ever given
    QString accessToken;
    QString refreshToken; // never empty
    ChatGPTAccount account;
    std::optional<Date> expiresAt;
    std::optional<QString> residency;
    bool isFedRAMP = false;
    Date lastRefresh; // when these tokens were obtained

    // Fresh when the access token has at least 300 seconds left or, without
    // an expiry, when the tokens are at most 8 days old.
    bool isFresh(Date now) const;

    static StoredTokens fromJson(const JsonObjectReader& object);
    Json toJson() const;

    bool operator==(const StoredTokens&) const = default;
};

} // namespace duzudevi::ChatGPTAuth
