#include "Core/Integrations/Calls/IntegrationServices.h"

#include "Core/Integrations/Calls/MemoryIntegrationStateSink.h"
#include "Foundation/HttpClient.h"
#include "Integrations/MCPConnections.h"
#include "MCP/MCPSharedSession.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

namespace vosk {

IntegrationServices::IntegrationServices(duzudevi::IntegrationStore& store)
    : m_store(store)
    , m_session(duzudevi::MCPSharedSession::make())
    , m_states(std::make_shared<MemoryIntegrationStateSink>())
    , m_tokenRefresher(std::make_unique<duzudevi::MCPTokenRefresher>())
    , m_connections(std::make_unique<duzudevi::MCPConnections>(*m_session, m_states))
    , m_devices(DeviceToolRunner::system(*m_session))
{
    m_connections->signOAuthWith(m_tokenRefresher.get());
}

IntegrationServices::IntegrationServices(duzudevi::IntegrationStore& store,
                                         std::unique_ptr<duzudevi::HttpClient> session,
                                         std::shared_ptr<duzudevi::IntegrationStateSink> states,
                                         DeviceToolRunner devices)
    : m_store(store)
    , m_session(std::move(session))
    , m_states(std::move(states))
    , m_tokenRefresher(std::make_unique<duzudevi::MCPTokenRefresher>())
    , m_connections(std::make_unique<duzudevi::MCPConnections>(*m_session, m_states))
    , m_devices(std::move(devices))
{
    m_connections->signOAuthWith(m_tokenRefresher.get());
}

// The connections go before the client they send through.
IntegrationServices::~IntegrationServices() = default;

} // namespace vosk
