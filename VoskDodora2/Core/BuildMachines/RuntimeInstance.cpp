/*
 * Reads the service's instance and upload slot from JSON whose keys are already converted, with
 * separate reads for required and optional members.
 */
#include "Core/BuildMachines/RuntimeInstance.h"

#include "Json/JsonReader.h"
#include "Logging/SecretValues.h"

namespace vosk {

RuntimeInstance RuntimeInstance::fromJson(const duzudevi::JsonObjectReader& reader)
{
    RuntimeInstance instance;
    instance.instanceId = reader.get<QString>("instanceId");
    instance.apiUrl = reader.get<QString>("apiUrl");
    instance.token = reader.get<QString>("token");
    // Registered as a secret right after it is read, before the remaining members are read and
    // before anyone else holds the instance.
    duzudevi::SecretValues::remember(instance.token);
    instance.createdAt = reader.getOptional<QString>("createdAt");
    instance.endpointWebSocketUrl = reader.getOptional<QString>("endpointWebSocketUrl");
    return instance;
}

RuntimeAsset RuntimeAsset::fromJson(const duzudevi::JsonObjectReader& reader)
{
    return {reader.get<QString>("signedUploadUrl"), reader.getOptional<QString>("md5")};
}

} // namespace vosk
