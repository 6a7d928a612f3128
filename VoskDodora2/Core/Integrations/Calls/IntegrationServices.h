#pragma once

#include "Core/Integrations/Calls/DeviceToolRunner.h"
#include "Core/Integrations/Model/IntegrationsModelServices.h"

#include <memory>

namespace duzudevi {
class HttpClient;
class IntegrationStateSink;
class IntegrationStore;
class MCPConnections;
class MCPTokenRefresher;
} // namespace duzudevi

namespace vosk {

class IntegrationsModel;
class IntegrationsModelStateSink;

// What the agent's integration calls and the integration screens run on: the
// app's integration store, the one client of all integration traffic, the
// live MCP sessions over it, the integrations model (where the
// integrations' states go), and how this computer's data tools run. Made once
// where the app makes its services and handed to the tool dispatch; lives on
// the GUI thread, where every call of it runs.
class IntegrationServices {
public:
    // Over the store, with a new shared session, the app's keychain, chats
    // and approvals, and the system's device tools.
    explicit IntegrationServices(duzudevi::IntegrationStore& store);
    // With the given client and device tools; the model takes the given
    // services, its store, connections and session filled in (tests).
    IntegrationServices(duzudevi::IntegrationStore& store, std::unique_ptr<duzudevi::HttpClient> session,
                        DeviceToolRunner devices, IntegrationsModelServices modelServices = {});
    ~IntegrationServices();

    IntegrationServices(const IntegrationServices&) = delete;
    IntegrationServices& operator=(const IntegrationServices&) = delete;

    duzudevi::IntegrationStore& store() const { return m_store; }
    duzudevi::HttpClient& session() const { return *m_session; }
    duzudevi::MCPConnections& connections() const { return *m_connections; }
    // The one keeper of the integrations' OAuth tokens: sign-ins keep theirs
    // through it, and forgetting a sign-in or removing an integration tells it.
    duzudevi::MCPTokenRefresher& tokenRefresher() const { return *m_tokenRefresher; }
    IntegrationsModel& model() const { return *m_model; }
    duzudevi::IntegrationStateSink& states() const;
    const DeviceToolRunner& devices() const { return m_devices; }
    std::shared_ptr<duzudevi::IntegrationStateSink> statesHandle() const;

private:
    duzudevi::IntegrationStore& m_store;
    std::unique_ptr<duzudevi::HttpClient> m_session;
    std::shared_ptr<IntegrationsModelStateSink> m_states;
    std::unique_ptr<duzudevi::MCPTokenRefresher> m_tokenRefresher;
    std::unique_ptr<duzudevi::MCPConnections> m_connections;
    std::unique_ptr<IntegrationsModel> m_model;
    DeviceToolRunner m_devices;
};

} // namespace vosk
