/*
 * Checks which HTTP answers count as a refusal of an integration's credentials, and what then goes
 * to the state, the record and the model. AuthRefusal::judge gets a status, an optional challenge,
 * the kind of authentication and the integration's display name. It returns the new state, a
 * reason, a detail and a message, or nothing when the answer is an ordinary one.
 */
#include "Core/Integrations/WebAPI/HTTPAuthRefusal.h"

#include <gtest/gtest.h>

using duzudevi::IntegrationState;
using duzudevi::MCPAuth;
using duzudevi::MCPAuthChallenge;
using vosk::HTTPIntegrations::AuthRefusal;

namespace {

const MCPAuth signsIn = MCPAuth::oauth({});
const MCPAuth keyed = MCPAuth::headers({QStringLiteral("X-Api-Key")});
// The scope text "read write" is split at the space, and the two names reach the needsSignIn state
// as a list.
const std::optional<MCPAuthChallenge> scopeChallenge =
    MCPAuthChallenge::init(QStringLiteral(R"(Bearer error="insufficient_scope", scope="read write")"));
const std::optional<MCPAuthChallenge> otherChallenge = MCPAuthChallenge::init(QStringLiteral(R"(Bearer error="invalid_token")"));

} // namespace

TEST(HTTPAuthRefusal, RefusalsOfTheCredentialsSendThePersonToTheBar)
{
    struct Case {
        int status;
        std::optional<MCPAuthChallenge> challenge;
        MCPAuth auth;
        std::optional<AuthRefusal> refusal;
    };
    // A 401 refuses the credentials whatever the challenge says, but a 403 does so only with
    // insufficient_scope: with invalid_token or no challenge it gives nullopt. The API must also
    // have credentials to refuse, so none() and an empty list of key headers both give nullopt on
    // a 401. Other statuses stay ordinary even with a scope challenge, as the 404 row shows.
    const Case cases[] = {
        {401, std::nullopt, signsIn,
         AuthRefusal{IntegrationState::needsSignIn(std::nullopt), "needs_sign_in", "HTTP 401",
                     "Billing needs the user to sign in again. Tell them to sign in from the bar above the chat's "
                     "composer, then try again."}},
        {403, scopeChallenge, signsIn,
         AuthRefusal{IntegrationState::needsSignIn(QStringList{"read", "write"}), "needs_sign_in", "HTTP 403",
                     "Billing's sign-in does not allow this request. Tell the user to sign in again from the bar above "
                     "the chat's composer to allow it, then try again."}},
        {401, otherChallenge, keyed,
         AuthRefusal{IntegrationState::keyRefused(), "key_refused", "HTTP 401",
                     "Billing did not accept its key. Tell the user to enter a new one from the bar above the chat's "
                     "composer, then try again."}},
        {403, scopeChallenge, keyed,
         AuthRefusal{IntegrationState::keyRefused(), "key_refused", "HTTP 403",
                     "Billing's key does not allow this request. Tell the user to enter a key that allows it from the "
                     "bar above the chat's composer, then try again."}},
        {403, otherChallenge, signsIn, std::nullopt},
        {403, std::nullopt, keyed, std::nullopt},
        {401, std::nullopt, MCPAuth::none(), std::nullopt},
        {401, std::nullopt, MCPAuth::headers({}), std::nullopt},
        {404, scopeChallenge, signsIn, std::nullopt},
        {200, std::nullopt, keyed, std::nullopt},
    };
    for (const Case& sample : cases) {
        // The label is the status alone, which several rows share, so a failed row has to be told
        // apart by the printed values.
        EXPECT_EQ(AuthRefusal::judge(sample.status, sample.challenge, sample.auth, QStringLiteral("Billing")),
                  sample.refusal)
            << sample.status;
    }
}
