/*
 * Reads a token answer from JSON into a TokenResponse. Both tokens go to SecretValues as soon as
 * they are read, ahead of the fields whose reading may still fail.
 */
#include "Core/Backend/VoskTokenResponse.h"
#include "Logging/SecretValues.h"

namespace vosk::VoskAuth {

namespace {

std::optional<VoskAccount> userOf(const duzudevi::JsonObjectReader& json)
{
    const std::optional<duzudevi::JsonValueReader> user = json.optional("user");
    // No user is a normal answer and gives none; a user that is there but makes no account goes to
    // fail instead.
    if (!user)
        return std::nullopt;
    std::optional<VoskAccount> account = VoskAccount::fromJson(user->json());
    if (!account)
        user->fail(QStringLiteral("expected an account with an id"));
    return account;
}

} // namespace

TokenResponse TokenResponse::fromJson(const duzudevi::JsonObjectReader& json)
{
    TokenResponse response;
    response.accessToken = json.get<QString>("access_token");
    response.refreshToken = json.getOptional<QString>("refresh_token");
    duzudevi::SecretValues::remember(response.accessToken);
    duzudevi::SecretValues::remember(response.refreshToken.value_or(QString()));
    response.expiresIn = json.getOptional<qint64>("expires_in");
    response.user = userOf(json);
    // An intro_credits object without "claimed" still yields IntroCredits, with claimed empty,
    // which differs from no introCredits at all.
    if (const std::optional<duzudevi::JsonValueReader> credits = json.optional("intro_credits"))
        response.introCredits = IntroCredits{credits->asObject().getOptional<bool>("claimed")};
    return response;
}

} // namespace vosk::VoskAuth
