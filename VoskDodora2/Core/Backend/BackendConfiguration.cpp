/*
 * Keeps one process-wide configuration behind a mutex, filled from the build's values on first
 * use, and derives the checked backend address, website host and version from it. The VoskAPI
 * functions read a new copy at each call, so a replaced configuration takes effect at the next
 * one.
 */
#include "Core/Backend/BackendConfiguration.h"

#include <mutex>

namespace vosk {

namespace {

struct SharedConfiguration {
    std::mutex mutex;
    BackendConfiguration value = BackendConfiguration::fromBuild();
};

SharedConfiguration& shared()
{
    // A function-local static is initialised once, even when several threads arrive together.
    static SharedConfiguration configuration;
    return configuration;
}

} // namespace

BackendConfiguration BackendConfiguration::fromBuild()
{
    BackendConfiguration configuration;
    // The TARNWICK_ macros must expand to string literals, since QStringLiteral takes nothing
    // else.
    configuration.baseURLText = QStringLiteral(TARNWICK_BACKEND_BASE_URL);
    configuration.appVersion = QStringLiteral(TARNWICK_APP_VERSION);
    configuration.googleClientID = QStringLiteral(TARNWICK_GOOGLE_CLIENT_ID);
    configuration.googleClientSecret = QStringLiteral(TARNWICK_GOOGLE_CLIENT_SECRET);
    configuration.googleAuthorizationEndpoint = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    configuration.googleTokenEndpoint = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    configuration.staffEmailDomain = QStringLiteral(TARNWICK_STAFF_EMAIL_DOMAIN);
    configuration.accountWebsiteHost = QStringLiteral(TARNWICK_ACCOUNT_WEBSITE_HOST);
    return configuration;
}

BackendConfiguration backendConfiguration()
{
    std::scoped_lock lock(shared().mutex);
    // The copy is made while the lock is held, so a caller never sees a half-written value.
    return shared().value;
}

void setBackendConfiguration(const BackendConfiguration& configuration)
{
    std::scoped_lock lock(shared().mutex);
    shared().value = configuration;
}

namespace VoskAPI {

std::optional<QUrl> baseURL()
{
    const QString text = backendConfiguration().baseURLText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    // Scheme and host are both required: "example.com" alone parses as a relative path and gives
    // none.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool isConfigured()
{
    return baseURL().has_value();
}

QString accountWebsiteHost()
{
    const QString configured = backendConfiguration().accountWebsiteHost.trimmed();
    if (!configured.isEmpty())
        return configured;
    const std::optional<QUrl> backend = baseURL();
    // Only the host is taken, so a port or path in the backend's address is dropped.
    return backend ? backend->host() : QString();
}

std::optional<QString> appVersion()
{
    const QString version = backendConfiguration().appVersion;
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

} // namespace VoskAPI
} // namespace vosk
