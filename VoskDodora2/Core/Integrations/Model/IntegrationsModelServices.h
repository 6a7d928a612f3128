#pragma once

#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/DeviceData/DeviceAccess.h"
#include "Foundation/Date.h"
#include "Integrations/DeviceIntegrationKind.h"

#include <QCoroTask>
#include <QVariantMap>

#include <functional>

namespace duzudevi {
class HttpClient;
class IntegrationStore;
class KeychainManager;
class MCPConnections;
class MCPTokenRefresher;
} // namespace duzudevi

namespace vosk {

class RunningChats;
class IntegrationApprovals;

// What the integrations model works with, made once at launch and handed
// in; each must outlive the model. Tests pass their own.
struct IntegrationsModelServices {
    // The system's permission state of one of this computer's data sources,
    // and the asking of the person.
    struct DeviceAccessSource {
        std::function<DeviceAccess(duzudevi::DeviceIntegrationKind)> current;
        std::function<QCoro::Task<DeviceAccess>(duzudevi::DeviceIntegrationKind)> request;

        // DeviceAccesses::current and DeviceAccesses::request.
        static DeviceAccessSource system();
    };

    // The store the model mirrors.
    duzudevi::IntegrationStore* store = nullptr;
    // Where header values, tokens and client secrets live.
    duzudevi::KeychainManager* keychain = nullptr;
    // The live MCP sessions and the catalogs' reading.
    duzudevi::MCPConnections* connections = nullptr;
    // The one client of all integration traffic (metadata, tokens, documents).
    duzudevi::HttpClient* session = nullptr;
    // Keeps tokens in memory and renews them one request at a time; the
    // model drops an integration's tokens there when it forgets a sign-in.
    duzudevi::MCPTokenRefresher* tokenRefresher = nullptr;
    // Whose running chats hold back the activation's catalog refresh.
    RunningChats* chats = nullptr;
    // The chats' tool approvals, which a removal drops for the integration's slug.
    IntegrationApprovals* approvals = nullptr;
    std::function<duzudevi::Date()> now = duzudevi::Date::now;
    std::function<void(AnalyticsEvent, QVariantMap)> capture;
    DeviceAccessSource deviceAccess;
};

} // namespace vosk
