/*
 * Measures one attempt to add an integration and reports it to analytics. device() notes the time
 * and the starting properties and sends the start event; the caller keeps the returned value and
 * hands it to succeeded() or failed(), which work out the latency from it. A success describes the
 * finished integration afresh and takes just the source from the start, while a failure repeats
 * all the starting properties.
 */
#include "Core/Integrations/IntegrationAddAttempt.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Integrations/DeviceIntegrationKind.h"
#include "Integrations/Integration.h"
#include "Integrations/IntegrationCatalog.h"

namespace vosk {

namespace {

const QString latencyKey = QStringLiteral("latency_ms");
const QString sourceKey = QStringLiteral("source");

} // namespace

IntegrationAddAttempt IntegrationAddAttempt::device(duzudevi::DeviceIntegrationKind kind, bool fromOffer, duzudevi::Date now)
{
    IntegrationAddAttempt attempt{now,
                                  {{QStringLiteral("kind"), QStringLiteral("iphone")},
                                   {QStringLiteral("iphone"), duzudevi::DeviceIntegrationKinds::rawValue(kind)},
                                   {sourceKey, fromOffer ? QStringLiteral("offer") : QStringLiteral("tab")}}};
    ProductAnalyticsManager::capture(AnalyticsEvent::integrationAddStarted, attempt.properties);
    return attempt;
}

void IntegrationAddAttempt::succeeded(const duzudevi::Integration& integration, const IntegrationAddAttempt& attempt,
                                      const std::optional<duzudevi::IntegrationCatalog>& catalog, duzudevi::Date now)
{
    QVariantMap properties = IntegrationAnalytics::analyticsProperties(integration);
    // An attempt without a source sends no such key, rather than one with an empty value.
    if (attempt.properties.contains(sourceKey))
        properties.insert(sourceKey, attempt.properties.value(sourceKey));
    // Both branches are qint64, so the property has the same number type with and without a
    // catalog.
    properties.insert(QStringLiteral("tool_count"), catalog ? qint64(catalog->tools.size()) : qint64(0));
    properties.insert(latencyKey, latencyMs(attempt.started, now));
    ProductAnalyticsManager::capture(AnalyticsEvent::integrationAdded, properties);
}

void IntegrationAddAttempt::failed(const IntegrationAddAttempt& attempt, const QString& reason,
                                   const std::optional<QString>& detail, duzudevi::Date now)
{
    QVariantMap properties = attempt.properties;
    // Merges the whole map; a key that is already present takes the new value.
    properties.insert(reasonProperties(reason, detail));
    properties.insert(latencyKey, latencyMs(attempt.started, now));
    ProductAnalyticsManager::capture(AnalyticsEvent::integrationAddFailed, properties);
}

QVariantMap IntegrationAddAttempt::reasonProperties(const QString& reason, const std::optional<QString>& detail)
{
    QVariantMap properties{{QStringLiteral("reason"), reason}};
    if (detail)
        properties.insert(QStringLiteral("error"), *detail);
    return properties;
}

qint64 IntegrationAddAttempt::latencyMs(duzudevi::Date started, duzudevi::Date now)
{
    // The cast cuts toward zero: 1.2349 seconds become 1234. The result is negative if now lies
    // before started.
    return qint64(now.secondsSince(started) * 1000.0);
}

} // namespace vosk
