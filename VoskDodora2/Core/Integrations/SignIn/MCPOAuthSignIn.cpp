/*
 * Wraps runAuthorization in analytics: a start event, then a success or failure event once it
 * returns or throws a std::exception. The start properties are gathered once, before the first
 * suspension, and the end event repeats them with the outcome and the elapsed time added. Counting
 * does not change the result: an error is passed on after it is counted, and giving up comes back
 * as an empty optional.
 */
#include "Core/Integrations/SignIn/MCPOAuthSignIn.h"

#include "Core/Integrations/SignIn/MCPOAuthAuthorization.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Integrations/IntegrationAddAttempt.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Integrations/IntegrationFailureReason.h"
#include "Foundation/Date.h"
#include "MCP/IntegrationErrorDetail.h"

namespace vosk::MCPOAuth {

namespace {

using duzudevi::OAuthClientRegistration;

const QString hostKey = QStringLiteral("host");

QVariantMap startProperties(const QString& integrationID, const duzudevi::MCPOAuthDiscovery& discovery,
                            const MCPOAuthSignInServices& services)
{
    QVariantMap properties;
    // Calling an empty std::function throws, so without a lookup the sign-in simply counts as
    // "add".
    const std::optional<duzudevi::Integration> integration =
        services.integration ? services.integration(integrationID) : std::nullopt;
    if (integration)
        properties = IntegrationAnalytics::analyticsProperties(*integration);
    properties.insert(QStringLiteral("purpose"), integration ? QStringLiteral("reconnect") : QStringLiteral("add"));
    const QString resourceHost = QUrl(discovery.resourceIndicator).host();
    // The integration's own host wins. A resource indicator that yields no host leaves the key out
    // instead of sending an empty text.
    if (!properties.contains(hostKey) && !resourceHost.isEmpty())
        properties.insert(hostKey, resourceHost);
    return properties;
}

QString registrationName(OAuthClientRegistration::Method method)
{
    switch (method) {
    case OAuthClientRegistration::Method::entered:
        return QStringLiteral("entered");
    case OAuthClientRegistration::Method::metadataDocument:
        return QStringLiteral("metadata_document");
    case OAuthClientRegistration::Method::dynamic:
        return QStringLiteral("dynamic");
    }
    // Reached only by a value outside the enumerators. Without a default label a compiler can warn
    // when an enumerator is added and not named here.
    return {};
}

MCPOAuthSignInServices::Capture captureOf(const MCPOAuthSignInServices& services)
{
    if (services.capture)
        return services.capture;
    return [](AnalyticsEvent event, QVariantMap properties) { ProductAnalyticsManager::capture(event, properties); };
}

// The properties of the start with the outcome's and the time since the start.
QVariantMap endProperties(QVariantMap properties, const QVariantMap& outcome, duzudevi::Date started)
{
    // Where both maps have a key, the outcome's value replaces the start's. The map is a copy, so
    // the caller's start properties stay as they were.
    properties.insert(outcome);
    properties.insert(QStringLiteral("latency_ms"), IntegrationAddAttempt::latencyMs(started, duzudevi::Date::now()));
    return properties;
}

} // namespace

// The parameters are taken by value because the coroutine can suspend and outlive the caller's
// arguments; a reference could dangle after the first co_await.
QCoro::Task<std::optional<duzudevi::MCPOAuthConfiguration>>
signIn(QString integrationID, duzudevi::MCPOAuthDiscovery discovery, QStringList knownScopes,
       std::optional<QString> enteredClientID, std::optional<QStringList> enteredScopes,
       std::shared_ptr<MCPOAuthWebSession> page, MCPOAuthSignInServices services,
       duzudevi::CancellationToken cancellation)
{
    const MCPOAuthSignInServices::Capture capture = captureOf(services);
    const QVariantMap properties = startProperties(integrationID, discovery, services);
    // Taken before the authorization runs, so the latency includes the time the person spends on
    // the page.
    const duzudevi::Date started = duzudevi::Date::now();
    capture(AnalyticsEvent::integrationSignInStarted, properties);

    std::optional<MCPOAuthAuthorizationOutcome> outcome;
    try {
        outcome = co_await runAuthorization(integrationID, discovery, knownScopes, enteredClientID, enteredScopes,
                                            page, services, cancellation);
    } catch (const std::exception& error) {
        const QVariantMap failure = IntegrationAddAttempt::reasonProperties(
            IntegrationFailureReason::reason(error, false), duzudevi::integrationErrorDetail(error));
        capture(AnalyticsEvent::integrationSignInFailed, endProperties(properties, failure, started));
        // A bare throw passes on the original exception with its full type; throwing the caught
        // reference by name would cut it down to std::exception.
        throw;
    }

    if (!outcome) {
        // Giving up shares the failed event, so only the reason tells it apart from an error.
        const QVariantMap cancelled{{QStringLiteral("reason"), QStringLiteral("cancelled")}};
        capture(AnalyticsEvent::integrationSignInFailed, endProperties(properties, cancelled, started));
        co_return std::nullopt;
    }
    const QVariantMap succeeded{
        {QStringLiteral("registration"), registrationName(outcome->method)},
        {QStringLiteral("redirect"),
         outcome->redirect.isCustomScheme() ? QStringLiteral("custom_scheme") : QStringLiteral("loopback")},
    };
    capture(AnalyticsEvent::integrationSignInSucceeded, endProperties(properties, succeeded, started));
    co_return outcome->configuration;
}

} // namespace vosk::MCPOAuth
