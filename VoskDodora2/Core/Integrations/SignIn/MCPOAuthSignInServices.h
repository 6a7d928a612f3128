#pragma once

#include "Core/Analytics/AnalyticsEvent.h"
#include "Foundation/HttpClient.h"
#include "Integrations/Integration.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace vosk {

// What an integration's sign-in runs on; the integrations model hands in its own.
struct MCPOAuthSignInServices {
    using IntegrationLookup = std::function<std::optional<duzudevi::Integration>(const QString& integrationID)>;
    using Capture = std::function<void(AnalyticsEvent event, QVariantMap properties)>;

    // Where registration and token requests go: the integrations' one session.
    QPointer<duzudevi::HttpClient> session;
    // Keeps the new tokens under "oauth." + the integration's id.
    QPointer<duzudevi::MCPTokenRefresher> tokens;
    // The integration with an id, for the sign-in's analytics; none for one
    // that is being added.
    IntegrationLookup integration;
    // Where the sign-in's analytics go; the app's product analytics unless set.
    Capture capture;
};

} // namespace vosk
