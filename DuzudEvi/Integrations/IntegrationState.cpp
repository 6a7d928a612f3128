/*
 * Turns a refused sign-in into a state by whether the integration's auth has header names;
 * keyRefused drops the scopes.
 */
#include "Integrations/IntegrationState.h"

#include "Integrations/Integration.h"

namespace duzudevi {

IntegrationState IntegrationState::authFailure(const Integration& integration, std::optional<QStringList> scopes)
{
    const MCPAuth* auth = integration.kind.auth();
    if (auth && auth->headerNames())
        return keyRefused();
    return needsSignIn(std::move(scopes));
}

} // namespace duzudevi
