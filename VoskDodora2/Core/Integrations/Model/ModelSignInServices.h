#pragma once

#include "Core/Integrations/SignIn/MCPOAuthSignInServices.h"

namespace vosk {

class IntegrationsModel;
struct IntegrationsModelServices;

// What the model's sign-ins run on: its session, token keeper and analytics, and the
// model itself as the lookup that tells a reconnection from an addition.
MCPOAuthSignInServices modelSignInServices(IntegrationsModel& model, const IntegrationsModelServices& services);

} // namespace vosk
