/*
 * Swaps an integration's authentication in place through the pointer its kind hands out; a null
 * pointer changes nothing.
 */
#include "Core/Integrations/Model/IntegrationOAuth.h"

namespace vosk::IntegrationOAuth {

void setOAuth(duzudevi::Integration& integration, const duzudevi::MCPOAuthConfiguration& configuration)
{
    if (duzudevi::MCPAuth* auth = integration.kind.auth())
        *auth = duzudevi::MCPAuth::oauth(configuration);
}

} // namespace vosk::IntegrationOAuth
