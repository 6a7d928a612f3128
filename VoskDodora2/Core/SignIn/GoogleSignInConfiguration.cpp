/*
 * Keeps the Google client id that configureGoogle() took and tells whether a Google sign-in can
 * start. The id sits in one process-wide holder, read and written under its mutex, while
 * googleClientID() asks the backend configuration at each call. Until configureGoogle() has found
 * an id, canSignInWithGoogle() is false.
 */
#include "Core/SignIn/GoogleSignInConfiguration.h"

#include "Core/Backend/BackendConfiguration.h"
#include "Configuration/Vidiv.h"

#include <mutex>

namespace vosk::VoskAuth {

namespace {

struct ConfiguredClient {
    std::mutex mutex;
    std::optional<QString> clientID;
};

ConfiguredClient& configured()
{
    static ConfiguredClient client;
    return client;
}

void setConfiguredClientID(std::optional<QString> clientID)
{
    std::scoped_lock lock(configured().mutex);
    configured().clientID = std::move(clientID);
}

} // namespace

std::optional<QString> googleClientID()
{
    const QString clientID = backendConfiguration().googleClientID;
    if (clientID.isEmpty())
        return std::nullopt;
    return clientID;
}

void configureGoogle()
{
    const std::optional<QString> clientID = googleClientID();
    // Stored even when there is none, so a repeated call clears an id taken earlier.
    setConfiguredClientID(clientID);
    if (clientID)
        return;
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
                                   QStringLiteral("Google Sign-In is not configured: no Google client id in this build"),
                                   {{QStringLiteral("action"), QStringLiteral("configure_google_sign_in")}});
}

std::optional<QString> configuredGoogleClientID()
{
    std::scoped_lock lock(configured().mutex);
    return configured().clientID;
}

bool canSignInWithGoogle()
{
    // The taken id and the current one must both exist; they are not compared.
    return VoskAPI::isConfigured() && configuredGoogleClientID() && googleClientID();
}

} // namespace vosk::VoskAuth
