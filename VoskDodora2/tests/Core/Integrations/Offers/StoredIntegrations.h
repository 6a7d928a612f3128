/*
 * Builds sample integrations for tests, deriving id and name from a slug and an address or from a
 * device kind.
 */
#pragma once

#include "Integrations/Integration.h"
#include "Integrations/IntegrationKind.h"

#include <QString>
#include <QUrl>

namespace vosk::testing {

// Integrations as the store keeps them, one of each kind.
inline duzudevi::Integration mcpIntegration(const QString& slug, const QString& url)
{
    duzudevi::Integration integration;
    integration.id = QStringLiteral("id-") + slug;
    integration.slug = slug;
    // Needs a slug of at least one character, as at(0) has no bounds to fall back on. "tracker"
    // gives the name "Tracker" and the id "id-tracker".
    integration.name = slug.at(0).toUpper() + slug.mid(1);
    integration.kind = duzudevi::IntegrationKind::mcp({QUrl(url), duzudevi::MCPAuth::none()});
    return integration;
}

// Takes id, slug and name from the MCP variant and then replaces its kind, so the same slug gives
// the same id in both.
inline duzudevi::Integration webAPIIntegration(const QString& slug, const QString& baseURL)
{
    duzudevi::Integration integration = mcpIntegration(slug, baseURL);
    integration.kind = duzudevi::IntegrationKind::http({QUrl(baseURL), duzudevi::MCPAuth::none(), std::nullopt});
    return integration;
}

inline duzudevi::Integration deviceIntegration(duzudevi::DeviceIntegrationKind kind)
{
    duzudevi::Integration integration;
    // The kind's raw value serves as both id and slug, so two calls for one kind give the same id.
    integration.id = duzudevi::DeviceIntegrationKinds::rawValue(kind);
    integration.slug = integration.id;
    integration.name = duzudevi::DeviceIntegrationKinds::displayName(kind);
    integration.kind = duzudevi::IntegrationKind::device(kind);
    return integration;
}

} // namespace vosk::testing
