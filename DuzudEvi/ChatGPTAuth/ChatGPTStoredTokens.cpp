/*
 * Decides whether stored tokens can still be used as they are, and converts them to and from the
 * JSON kept in the keychain. The two conversions must agree on names and on which members are
 * optional, or saved tokens cannot be read back.
 */
#include "ChatGPTAuth/ChatGPTStoredTokens.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi::ChatGPTAuth {

namespace {

constexpr double minimumSecondsLeft = 300;
constexpr double maximumAgeWithoutExpiry = 8 * 24 * 3600;

} // namespace

bool StoredTokens::isFresh(Date now) const
{
    // A known expiry decides alone, whatever the age: exactly 300 seconds left is fresh, 299 is
    // not.
    if (expiresAt)
        return expiresAt->secondsSince(now) >= minimumSecondsLeft;
    return now.secondsSince(lastRefresh) <= maximumAgeWithoutExpiry;
}

StoredTokens StoredTokens::fromJson(const JsonObjectReader& object)
{
    StoredTokens tokens;
    tokens.idToken = object.get<QString>("idToken");
    tokens.accessToken = object.get<QString>("accessToken");
    tokens.refreshToken = object.get<QString>("refreshToken");
    tokens.account = object.get<ChatGPTAccount>("account");
    // Left out by toJson when unset, so these two are the members whose absence is accepted.
    tokens.expiresAt = object.getOptional<Date>("expiresAt");
    tokens.residency = object.getOptional<QString>("residency");
    tokens.isFedRAMP = object.get<bool>("isFedRAMP");
    tokens.lastRefresh = object.get<Date>("lastRefresh");
    return tokens;
}

Json StoredTokens::toJson() const
{
    return JsonObjectWriter()
        .put("idToken", idToken)
        .put("accessToken", accessToken)
        .put("refreshToken", refreshToken)
        .put("account", account)
        .putIfPresent("expiresAt", expiresAt)
        .putIfPresent("residency", residency)
        .put("isFedRAMP", isFedRAMP)
        .put("lastRefresh", lastRefresh)
        .take();
}

} // namespace duzudevi::ChatGPTAuth
