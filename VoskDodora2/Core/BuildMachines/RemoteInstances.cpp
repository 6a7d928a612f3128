/*
 * Creates and releases remote instances through the runtime service and finds the namespace under
 * which an iOS project's assets are kept. Creation reports its result to analytics and throws on
 * failure, whereas the release functions log a failure and return normally, so cleanup never stops
 * a caller. The functions keep no state of their own: instances live with the service, and
 * namespaces in the run configuration store.
 */
#include "Core/BuildMachines/RemoteInstances.h"

#include "Configuration/Vidiv.h"
#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/BuildMachines/InstanceProviderError.h"
#include "Core/BuildMachines/RuntimeAPIClient.h"
#include "Core/BuildMachines/RuntimeAPIError.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonReader.h"

namespace vosk::RemoteInstances {

namespace {

using duzudevi::Json;

// Labels are copied into an object made beforehand, so with no labels the field is still sent, as
// {}.
duzudevi::Json iosInstanceBody(const QString& assetName)
{
    const RuntimeAPIClient::InstanceLabels labels = RuntimeAPIClient::instanceLabels(RuntimeAPIClient::InstanceKind::simulator);
    Json labelObject = Json::object();
    for (const auto& [name, value] : labels.labels)
        labelObject[name.toStdString()] = value;
    return {{"asset_name", assetName},
            {"display_name", labels.displayName},
            {"labels", labelObject},
            {"inactivity_timeout", "2m"}};
}

// Turns whatever the decoder throws into one invalid-response error, so that callers and analytics
// see a service error and not a JSON detail.
RuntimeInstance decodedInstance(const Json& answer)
{
    try {
        return duzudevi::decodeJson<RuntimeInstance>(answer);
    } catch (const std::exception&) {
        throw RuntimeAPIError::invalidResponse();
    }
}

void logWarning(const QString& message, const QString& action, const std::exception& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message,
                                   {{QStringLiteral("action"), action},
                                    {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
}

bool isIOSApp(const std::optional<RepositoryRunConfiguration>& configuration)
{
    return configuration && configuration->type == RepoType::iOSApp;
}

// Folds three cases into none: no configuration, no namespace, and an empty one.
std::optional<QString> nonEmptyNamespace(const std::optional<RepositoryRunConfiguration>& configuration)
{
    if (!configuration || !configuration->assetNamespace || configuration->assetNamespace->isEmpty())
        return std::nullopt;
    return configuration->assetNamespace;
}

} // namespace

QCoro::Task<IOSInstanceState> createIOSInstance(QString assetName)
{
    // Declared outside the try block because the checks after it still need the answer.
    RuntimeInstance instance;
    try {
        const Json body = iosInstanceBody(assetName);
        // Sending and decoding share the try block, so a malformed answer is counted as a failed
        // creation just like a failed request.
        instance = decodedInstance(co_await RuntimeAPIClient::send("POST", QStringLiteral("runtime/ios-instances"), body));
    } catch (const std::exception& error) {
        ProductAnalyticsManager::capture(AnalyticsEvent::runtimeIosInstanceCreateFailed,
                                         {{QStringLiteral("error_type"), RuntimeAPIClient::errorTypeName(error)}});
        // The bare throw passes on the original exception with its type intact, so the caller can
        // still tell the kinds of error apart.
        throw;
    }
    ProductAnalyticsManager::capture(AnalyticsEvent::runtimeIosInstanceCreated,
                                     {{QStringLiteral("instance_id"), instance.instanceId}});
    // Keeps the rule that an IOSInstanceState never has an empty token. The socket address, by
    // contrast, may be missing and becomes an empty string.
    if (instance.token.isEmpty())
        throw InstanceProviderError(InstanceProviderError::Kind::createFailed, QStringLiteral("iOS instance missing token"));
    co_return IOSInstanceState{instance.instanceId, instance.apiUrl, instance.endpointWebSocketUrl.value_or(QString()),
                               instance.token};
}

// Takes the ID by value because the coroutine uses it again after suspending, when the caller's
// string may be gone.
QCoro::Task<> releaseIOSInstance(QString instanceID)
{
    try {
        co_await RuntimeAPIClient::deleteIOSInstance(instanceID);
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("Deleting the simulator instance failed"), QStringLiteral("delete_ios_instance"), error);
    }
}

QCoro::Task<> releaseXcodeInstance(QString instanceID)
{
    try {
        co_await RuntimeAPIClient::deleteXcodeInstance(instanceID);
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("Deleting the build machine failed"), QStringLiteral("delete_xcode_instance"), error);
    }
}

// True means that the touch threw, for whatever reason; the cause is neither logged nor passed on,
// so a network error looks the same as an instance that no longer exists.
QCoro::Task<bool> touchFailed(QString instanceID)
{
    try {
        co_await RuntimeAPIClient::touchInstance(instanceID);
    } catch (...) {
        co_return true;
    }
    co_return false;
}

// Gives none for a project that is not an iOS app, and the stored namespace when there is one.
// Otherwise it saves the type again and reads the configuration afresh.
std::optional<QString> ensureAssetNamespace(const QString& key, const QString& projectFolder)
{
    const std::optional<RepositoryRunConfiguration> configuration = RunConfigurationStore::configuration(key, projectFolder);
    if (!isIOSApp(configuration))
        return std::nullopt;
    if (const std::optional<QString> existing = nonEmptyNamespace(configuration))
        return existing;
    // The type saved is the one already stored; the call is made for what the store holds
    // afterwards. If it throws, the warning is logged and the read below still decides the result.
    try {
        RunConfigurationStore::setRepoType(RepoType::iOSApp, key, projectFolder);
    } catch (const std::exception& error) {
        logWarning(QStringLiteral("The repository's asset namespace could not be saved"), QStringLiteral("asset_namespace"),
                   error);
    }
    // Must be a second read, since the configuration fetched above is a copy from before the save.
    // The result is still none if the store has no namespace by now, so callers have to handle
    // that.
    return nonEmptyNamespace(RunConfigurationStore::configuration(key, projectFolder));
}

} // namespace vosk::RemoteInstances
