#pragma once

#include "Core/Integrations/Calls/DeviceToolRunner.h"

#include <memory>

namespace duzudevi {
class HttpClient;
class IntegrationStateSink;
class IntegrationStore;
class MCPConnections;
class MCPTokenRefresher;
} // namespace duzudevi

namespace vosk {

// What the agent's integration calls run on: the app's integration store,
// the one client of all integration traffic, the live MCP sessions over it,
// where the integrations' states go, and how this computer's data tools run.
// Made once where the app makes its services and handed to the tool
// dispatch; lives on the GUI thread, where every call of it runs.
class IntegrationServices {
public:
    // Over the store, with a new shared session, an in-memory state sink and
    // the system's device tools.
    explicit IntegrationServices(duzudevi::IntegrationStore& store);
    // With the given client, sink and device tools (tests).
    IntegrationServices(duzudevi::IntegrationStore& store, std::unique_ptr<duzudevi::HttpClient> session,
                        std::shared_ptr<duzudevi::IntegrationStateSink> states, DeviceToolRunner devices);
    ~IntegrationServices();

    IntegrationServices(const IntegrationServices&) = delete;
    IntegrationServices& operator=(const IntegrationServices&) = delete;

    duzudevi::IntegrationStore& store() const { return m_store; }
    duzudevi::HttpClient& session() const { return *m_session; }
    duzudevi::MCPConnections& connections() const { return *m_connections; }
    // The one keeper of the integrations' OAuth tokens: sign-ins keep theirs
    // through it, and forgetting a sign-in or removing an integration tells it.
    duzudevi::MCPTokenRefresher& tokenRefresher() const { return *m_tokenRefresher; }
    duzudevi::IntegrationStateSink& states() const { return *m_states; }
    const DeviceToolRunner& devices() const { return m_devices; }
    std::shared_ptr<duzudevi::IntegrationStateSink> statesHandle() const { return m_states; }

private:
    duzudevi::IntegrationStore& m_store;
    std::unique_ptr<duzudevi::HttpClient> m_session;
    std::shared_ptr<duzudevi::IntegrationStateSink> m_states;
    std::unique_ptr<duzudevi::MCPTokenRefresher> m_tokenRefresher;
    std::unique_ptr<duzudevi::MCPConnections> m_connections;
    DeviceToolRunner m_devices;
};

} // namespace vosk
