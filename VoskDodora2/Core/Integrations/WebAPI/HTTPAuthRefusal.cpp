/*
 * Decides whether an answer's status means that the integration's credentials were refused, and
 * builds the state, the recorder pair and the agent's message for that case. judge tries four
 * cases in turn, sign-in or key, each for a 401 and for a 403 that lacks scope. It only maps
 * values; the caller publishes the state and records the pair.
 */
#include "Core/Integrations/WebAPI/HTTPAuthRefusal.h"

namespace vosk::HTTPIntegrations {

namespace {

using duzudevi::IntegrationState;

// Without a challenge, or with another error word, a 403 is not blamed on the credentials.
bool lacksScope(const std::optional<duzudevi::MCPAuthChallenge>& challenge)
{
    return challenge && challenge->error == QStringLiteral("insufficient_scope");
}

QString statusDetail(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

} // namespace

std::optional<AuthRefusal> AuthRefusal::judge(int status, const std::optional<duzudevi::MCPAuthChallenge>& challenge,
                                              const duzudevi::MCPAuth& auth, const QString& integrationName)
{
    const bool signsIn = auth.oauthConfiguration() != nullptr;
    const QStringList* keyHeaders = auth.headerNames();
    // An empty list of header names counts as no key, so a 401 can then fall through to none.
    const bool hasKey = keyHeaders && !keyHeaders->isEmpty();
    const QString& name = integrationName;
    if (status == 401 && signsIn) {
        return AuthRefusal{IntegrationState::needsSignIn(std::nullopt), QStringLiteral("needs_sign_in"),
                           statusDetail(status),
                           name + QStringLiteral(" needs the user to sign in again. Tell them to sign in from the bar "
                                                 "above the chat's composer, then try again.")};
    }
    if (status == 403 && signsIn && lacksScope(challenge)) {
        // lacksScope has already shown that challenge holds a value. Its scopes travel in the
        // state, while the 401 case passes none.
        return AuthRefusal{IntegrationState::needsSignIn(challenge->scopes), QStringLiteral("needs_sign_in"),
                           statusDetail(status),
                           name + QStringLiteral("'s sign-in does not allow this request. Tell the user to sign in "
                                                 "again from the bar above the chat's composer to allow it, then try "
                                                 "again.")};
    }
    if (status == 401 && hasKey) {
        return AuthRefusal{IntegrationState::keyRefused(), QStringLiteral("key_refused"), statusDetail(status),
                           name + QStringLiteral(" did not accept its key. Tell the user to enter a new one from the "
                                                 "bar above the chat's composer, then try again.")};
    }
    if (status == 403 && hasKey && lacksScope(challenge)) {
        return AuthRefusal{IntegrationState::keyRefused(), QStringLiteral("key_refused"), statusDetail(status),
                           name + QStringLiteral("'s key does not allow this request. Tell the user to enter a key "
                                                 "that allows it from the bar above the chat's composer, then try "
                                                 "again.")};
    }
    // A plain 403, without the scope error, ends here and is rendered like any other answer.
    return std::nullopt;
}

} // namespace vosk::HTTPIntegrations
