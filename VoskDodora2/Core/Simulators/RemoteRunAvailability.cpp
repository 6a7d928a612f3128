#include "Core/Simulators/RemoteRunAvailability.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuth.h"

namespace vosk::RemoteRunAvailability {

bool isAvailable()
{
    return VoskAPI::isConfigured() && VoskAuth::currentAccountID().has_value();
}

} // namespace vosk::RemoteRunAvailability
