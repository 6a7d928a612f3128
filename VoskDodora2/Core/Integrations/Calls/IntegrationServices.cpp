/*
 * Builds the objects that integration calls share and wires them to each other in dependency
 * order. The HTTP client comes first, the connections send through it and report to the state
 * sink, and the model then receives pointers to the store, client, connections and token
 * refresher. Those pointers do not own anything, so this object has to outlive every use of the
 * model and connections it hands out.
 */
#include "Core/Integrations/Calls/IntegrationServices.h"

#include "Core/Approvals/IntegrationApprovals.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Model/IntegrationsModelStateSink.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/HttpClient.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Keychain/KeychainManager.h"
#include "MCP/MCPSharedSession.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

namespace vosk {

namespace {

// Leaves the store, connections, client and token refresher unset; the main constructor fills
// those in.
IntegrationsModelServices applicationModelServices()
{
    IntegrationsModelServices services;
    services.keychain = &duzudevi::KeychainManager::shared();
    services.chats = &RunningChats::shared();
    services.approvals = &IntegrationApprovals::shared();
    services.deviceAccess = IntegrationsModelServices::DeviceAccessSource::system();
    return services;
}

} // namespace

IntegrationServices::IntegrationServices(duzudevi::IntegrationStore& store)
    : IntegrationServices(store, duzudevi::MCPSharedSession::make(), DeviceToolRunner(), applicationModelServices())
{
    // The system runner needs the client, which this object owns only once the delegated
    // constructor is done, so an empty runner stands in until here.
    m_devices = DeviceToolRunner::system(*m_session);
}

// The pool hands states to the sink, the model needs the pool: the sink is
// made first and attached to the model once it exists.
IntegrationServices::IntegrationServices(duzudevi::IntegrationStore& store,
                                         std::unique_ptr<duzudevi::HttpClient> session, DeviceToolRunner devices,
                                         IntegrationsModelServices modelServices)
    : m_store(store)
    , m_session(std::move(session))
    , m_states(std::make_shared<IntegrationsModelStateSink>())
    , m_tokenRefresher(std::make_unique<duzudevi::MCPTokenRefresher>())
    , m_connections(std::make_unique<duzudevi::MCPConnections>(*m_session, m_states))
    , m_devices(std::move(devices))
{
    m_connections->signOAuthWith(m_tokenRefresher.get());
    if (!modelServices.deviceAccess.current && m_devices.access) {
        // The permissions the device tools go by.
        modelServices.deviceAccess.current = m_devices.access;
        // Requesting access only reports what the runner's check answers now.
        modelServices.deviceAccess.request = [access = m_devices.access](duzudevi::DeviceIntegrationKind kind)
            -> QCoro::Task<DeviceAccess> { co_return access(kind); };
    }
    modelServices.store = &m_store;
    modelServices.connections = m_connections.get();
    modelServices.session = m_session.get();
    modelServices.tokenRefresher = m_tokenRefresher.get();
    // The services are moved away here, so every pointer has to be set above.
    m_model = std::make_unique<IntegrationsModel>(std::move(modelServices));
    m_states->attach(m_model.get());
}

// The model goes before the connections it uses, and they before the
// client they send through.
IntegrationServices::~IntegrationServices() = default;

duzudevi::IntegrationStateSink& IntegrationServices::states() const
{
    return *m_states;
}

std::shared_ptr<duzudevi::IntegrationStateSink> IntegrationServices::statesHandle() const
{
    // Shares ownership, so a holder keeps the sink object alive even past this one.
    return m_states;
}

} // namespace vosk
