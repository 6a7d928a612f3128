#pragma once

#include "Foundation/Date.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace duzudevi {
enum class DeviceIntegrationKind;
struct Integration;
struct IntegrationCatalog;
} // namespace duzudevi

namespace vosk {

// One attempt to add an integration, from "integration_add_started" to
// "integration_added" or "integration_add_failed", which report how long it
// took. A plain value, made and ended on the GUI thread.
struct IntegrationAddAttempt {
    duzudevi::Date started;
    // Sent with the start; a failure sends them again.
    QVariantMap properties;

    // Starts adding one of this computer's data sources, from an offer in a
    // chat or from the integrations tab, and sends "integration_add_started".
    static IntegrationAddAttempt device(duzudevi::DeviceIntegrationKind kind, bool fromOffer,
                                        duzudevi::Date now = duzudevi::Date::now());

    // Sends "integration_added": the integration's properties, the start's
    // "source", "tool_count" (0 without a catalog) and "latency_ms".
    static void succeeded(const duzudevi::Integration& integration, const IntegrationAddAttempt& attempt,
                          const std::optional<duzudevi::IntegrationCatalog>& catalog,
                          duzudevi::Date now = duzudevi::Date::now());
    // Sends "integration_add_failed": the start's properties, "reason", the
    // detail as "error" when there is one, and "latency_ms".
    static void failed(const IntegrationAddAttempt& attempt, const QString& reason,
                       const std::optional<QString>& detail, duzudevi::Date now = duzudevi::Date::now());

    // {"reason": reason} and {"error": detail} when there is a detail.
    static QVariantMap reasonProperties(const QString& reason, const std::optional<QString>& detail);
    // Whole milliseconds from the start to now, fractions dropped.
    static qint64 latencyMs(duzudevi::Date started, duzudevi::Date now);
};

} // namespace vosk
