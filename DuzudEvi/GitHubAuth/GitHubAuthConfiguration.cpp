/*
 * Keeps one configuration for the whole process behind a mutex, filled from the build's client id
 * and secret on first use. It is handed out and replaced as a whole copy, so a sign-in that has
 * taken its copy keeps those values when another is set later.
 */
#include "GitHubAuth/GitHubAuthConfiguration.h"

#include <mutex>

namespace duzudevi::GitHubAuth {

namespace {

std::optional<QString> presentUnlessEmpty(const QString& value)
{
    // A build setting left as "" counts as absent, the same as no value.
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

GitHubAuthConfiguration buildConfiguration()
{
    GitHubAuthConfiguration built;
    built.clientID = buildClientID();
    built.clientSecret = buildClientSecret();
    return built;
}

struct SharedConfiguration {
    std::mutex mutex;
    GitHubAuthConfiguration value = buildConfiguration();
};

SharedConfiguration& shared()
{
    // Built once on the first call, even when several threads make it together.
    static SharedConfiguration configuration;
    return configuration;
}

} // namespace

std::optional<QString> buildClientID()
{
    return presentUnlessEmpty(QStringLiteral(TARNWICK_GITHUB_CLIENT_ID));
}

std::optional<QString> buildClientSecret()
{
    return presentUnlessEmpty(QStringLiteral(TARNWICK_GITHUB_CLIENT_SECRET));
}

GitHubAuthConfiguration configuration()
{
    std::scoped_lock lock(shared().mutex);
    return shared().value;
}

void setConfiguration(const GitHubAuthConfiguration& configuration)
{
    std::scoped_lock lock(shared().mutex);
    shared().value = configuration;
}

} // namespace duzudevi::GitHubAuth
