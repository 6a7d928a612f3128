/*
 * Wires the application's crash reporting, stored API keys and web stream client into the
 * simulator code. The simulator side receives plain functions and a factory pointer, so it calls
 * these helpers without this code calling it back.
 */
#include "AppShell/RemoteSimulatorServices.h"

#include "AppShell/CrashReporting.h"
#include "Core/ApiKeys/ApiKeyStore.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Screens/Simulators/WebRTCStreamClientFactory.h"
#include "Screens/WorkspaceRuntime/RemoteStreamHosts.h"

namespace vosk {

namespace {

// The keyring's values of the keys the repository registered.
QStringList storedApiKeyValues(const ScopedRepository& repository)
{
    // The same owner and key both list the registrations and read their values. A registration
    // whose value cannot be read is skipped, so the result may be shorter than the list.
    const ApiKeyStore::Owner owner{repository.owner, repository.ownerKey};
    QStringList values;
    for (const ApiKeyEntry& entry : ApiKeyStore::registrations(repository.owner, repository.ownerKey))
        if (const std::optional<QString> value = ApiKeyStore::readValue(entry, owner, std::nullopt))
            values.append(*value);
    return values;
}

void reportFailedBuild(const QString& message, const duzudevi::LogFields& fields, const QString& attachmentText,
                       const QString& attachmentFileName)
{
    CrashReporting::captureWithAttachment(message, fields, duzudevi::VidivLogLevel::error, attachmentText,
                                          attachmentFileName);
}

} // namespace

SimulatorRunServices remoteSimulatorServices()
{
    SimulatorRunServices services;
    services.reportCrash = reportFailedBuild;
    services.knownSecretValues = storedApiKeyValues;
    return services;
}

void installRemoteSimulatorStreams()
{
    // Static because the store is given its address, which must stay valid after this function
    // returns.
    static WebRTCStreamClientFactory factory;
    SimulatorSessionStore::setStreamClientFactory(&factory);
    RemoteStreamHosts::setMaker(WebRTCStreamClientFactory::makeHost);
}

} // namespace vosk
