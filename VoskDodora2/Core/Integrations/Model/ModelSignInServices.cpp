/*
 * Builds the services of a sign-in from those of the model. Pointers and the capture function are
 * copied, while integrations are looked up through a QPointer, so a lookup after the model's end
 * finds nothing.
 */
#include "Core/Integrations/Model/ModelSignInServices.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Foundation/HttpClient.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include <QPointer>

namespace vosk {

MCPOAuthSignInServices modelSignInServices(IntegrationsModel& model, const IntegrationsModelServices& services)
{
    QPointer<IntegrationsModel> lookup(&model);
    MCPOAuthSignInServices signIn;
    signIn.session = services.session;
    signIn.tokens = services.tokenRefresher;
    signIn.capture = services.capture;
    signIn.integration = [lookup](const QString& id) -> std::optional<duzudevi::Integration> {
        return lookup ? lookup->integration(id) : std::nullopt;
    };
    return signIn;
}

} // namespace vosk
