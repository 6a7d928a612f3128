/*
 * Reads the OAuth client a person typed into optional parts a sign-in can take, and saves its
 * secret on its own once there is an integration id to file it under.
 */
#include "Core/Integrations/Model/EnteredOAuthClient.h"

#include "Integrations/IntegrationSecretStore.h"
#include "Keychain/KeychainManager.h"

namespace vosk {

EnteredOAuthClient EnteredOAuthClient::read(const CustomMCPAuthentication& authentication)
{
    EnteredOAuthClient entered;
    const CustomMCPAuthentication::OAuthClient* client = authentication.oauthClientValue();
    if (!client)
        return entered;
    entered.clientID = client->id.trimmed();
    if (!client->scopes.isEmpty())
        entered.scopes = client->scopes;
    // Tested untrimmed, so a secret of two spaces is kept, while an id of two spaces becomes
    // empty.
    if (client->secret && !client->secret->isEmpty())
        entered.secret = client->secret;
    return entered;
}

void EnteredOAuthClient::keepSecret(const duzudevi::KeychainManager& keychain, const QString& id) const
{
    if (secret) {
        keychain.save(duzudevi::IntegrationSecretStore::service,
                      duzudevi::IntegrationSecretStore::clientSecretAccount(id), *secret, true);
    }
}

} // namespace vosk
