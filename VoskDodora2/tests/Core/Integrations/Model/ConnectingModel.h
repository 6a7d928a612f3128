/*
 * Gives connection tests a complete integrations model whose files are temporary and whose secrets
 * stay in memory, plus scripts that make a fake server answer it. The constructor swaps the
 * backend of the shared keychain, makeModel() wires store, pool, session and token refresher
 * together, and the model's analytics reports collect in a list. Pool and model are joined by a
 * state sink, which the pool gets when it is built and the model is attached to afterwards. A test
 * prepares the store or its folder, calls makeModel() and then connects; the destructor takes the
 * model and pool down and puts the old keychain backend back.
 */
#pragma once

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Model/IntegrationsModelStateSink.h"
#include "Core/RunningChats/RunningChats.h"
#include "FakeMcpServer.h"
#include "Foundation/HttpClient.h"
#include "InMemoryKeychainBackend.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Keychain/KeychainManager.h"
#include "MCP/MCPSharedSession.h"
#include "MCP/OAuth/MCPTokenRefresher.h"
#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace vosk::testing {

using WireJson = nlohmann::json;

// The integrations model over a store in a temporary folder, an in-memory
// keychain, the integrations' own session and its own connection pool,
// as the app makes them at launch.
class ConnectingModel : public ::testing::Test {
protected:
    // One analytics report as the model handed it to the capture service; reports are kept in the
    // order they arrive.
    struct Event {
        AnalyticsEvent event;
        QVariantMap properties;
    };

    ConnectingModel()
        : store(std::make_unique<duzudevi::IntegrationStore>(duzudevi::IntegrationStoreSetup{
            storeFolder, [](const QString&) { return std::optional<QString>(); },
            [](duzudevi::DeviceIntegrationKind) { return std::optional<duzudevi::IntegrationCatalog>(); }}))
    {
        // The keychain manager is shared by the whole process, so the backend it had before is
        // kept for the destructor. Otherwise later tests would go on using this test's items.
        m_previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
    }
    ~ConnectingModel() override
    {
        // The model goes first because it was given raw pointers to the pool, the store and the
        // session. The pool follows, and the backend is put back only once both are gone.
        model.reset();
        connections.reset();
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    }

    // Makes the model; a test may fill the store (or its folder) first.
    IntegrationsModel& makeModel()
    {
        // The sink is handed over before there is a model for it to serve; attach() below
        // completes the link as soon as the model exists.
        connections = std::make_unique<duzudevi::MCPConnections>(*session, states);
        connections->signOAuthWith(&tokens);
        IntegrationsModelServices services;
        services.store = store.get();
        services.keychain = &duzudevi::KeychainManager::shared();
        services.connections = connections.get();
        services.session = session.get();
        services.tokenRefresher = &tokens;
        services.chats = &chats;
        services.capture = [this](AnalyticsEvent event, QVariantMap properties) {
            events.push_back({event, std::move(properties)});
        };
        // The same answer for every kind, so results do not depend on the permissions granted on
        // the machine that runs the tests.
        services.deviceAccess.current = [](duzudevi::DeviceIntegrationKind) { return DeviceAccess::notDetermined; };
        model = std::make_unique<IntegrationsModel>(std::move(services));
        states->attach(model.get());
        return *model;
    }

    // Reads through the shared manager, which uses this fixture's in-memory backend until the
    // destructor runs, so it finds what the model saved under the same service.
    std::optional<QString> secret(const QString& account) const
    {
        return duzudevi::KeychainManager::shared().retrieve(duzudevi::IntegrationSecretStore::service, account);
    }

    // Asks the store itself, so that a test can compare its content with the list the model holds.
    // The lambda returns a copy, which stays valid after the lock is released.
    std::vector<duzudevi::Integration> stored() const
    {
        return store->withLock([](duzudevi::IntegrationStore::Locked& locked) { return locked.integrations(); });
    }

    std::optional<duzudevi::IntegrationCatalog> storedCatalog(const QString& id) const
    {
        return store->withLock([&id](duzudevi::IntegrationStore::Locked& locked) { return locked.readCatalog(id); });
    }

    // Sent as the Mcp-Session-Id header of the initialize answer, so a test can recognise the
    // session in later requests.
    static inline const QByteArray sessionID = QByteArrayLiteral("session-7");
    // The "WWW-Authenticate" value of a 401 for a request the server refuses; none lets it through.
    using Gate = std::function<std::optional<QByteArray>(const testsupport::HttpRequest& request)>;

    // A legacy-era server naming itself, handing out sessionID, listing one
    // tool; every request the gate refuses gets a 401.
    static void speakLegacyWithOneTool(testsupport::FakeMcpServer& server, Gate gate = {})
    {
        // -32601 is the JSON-RPC code for an unknown method: the server shows that it has no
        // discovery, which leaves initialize as the way in. The gate comes first, so a refused
        // discovery gets the 401 and not this error.
        server.onMethod(QStringLiteral("server/discover"), gated(gate, [](const WireJson& id) {
                            return testsupport::FakeMcpServer::error(id, -32601, QStringLiteral("Method not found"));
                        }));
        // Written out without gated() because this answer also carries the session header, and
        // gated() sends nothing but the message.
        server.onMethod(QStringLiteral("initialize"), [gate](const testsupport::FakeMcpServer::Call& call,
                                                             std::shared_ptr<testsupport::HttpResponder> responder) {
            if (refused(gate, call, *responder))
                return;
            const WireJson result = {{"protocolVersion", "2025-11-25"},
                                     {"serverInfo", {{"name", "fake-tools"}, {"title", "Fake Tools"}}},
                                     {"capabilities", {{"tools", WireJson::object()}}}};
            testsupport::FakeMcpServer::answerJson(*responder, testsupport::FakeMcpServer::result(*call.id, result),
                                                   {{QByteArrayLiteral("Mcp-Session-Id"), sessionID}});
        });
        server.onMethod(QStringLiteral("tools/list"), gated(gate, [](const WireJson& id) {
                            return testsupport::FakeMcpServer::result(
                                id, {{"tools", {{{"name", "echo"}, {"inputSchema", {{"type", "object"}}}}}}});
                        }));
    }

    // Turns a message builder into a method script. A refused call has already been answered by
    // refused(), so the message is built and sent only for a call that was let through, and each
    // call gets one response. The call must carry an id, since it is dereferenced to address the
    // reply.
    template<class Message>
    static testsupport::FakeMcpServer::MethodScript gated(Gate gate, Message message)
    {
        return [gate, message](const testsupport::FakeMcpServer::Call& call,
                               std::shared_ptr<testsupport::HttpResponder> responder) {
            if (!refused(gate, call, *responder))
                testsupport::FakeMcpServer::answerJson(*responder, message(*call.id));
        };
    }

    // More than a query: when the gate returns a challenge, this sends the 401 itself, so the
    // caller must not respond again after true. An empty gate lets every request through.
    static bool refused(const Gate& gate, const testsupport::FakeMcpServer::Call& call,
                        testsupport::HttpResponder& responder)
    {
        const std::optional<QByteArray> challenge = gate ? gate(call.http) : std::nullopt;
        if (challenge)
            responder.respond(401, {}, {{QByteArrayLiteral("WWW-Authenticate"), *challenge}});
        return challenge.has_value();
    }

    // Runs the event loop until the server has been sent a request with the method.
    static void waitForRequest(testsupport::LoopbackHttpServer& server, const QByteArray& method)
    {
        // Looks through all requests recorded so far, so one that arrived before the wait began
        // counts as well.
        const auto sent = [&server, &method] {
            const QList<testsupport::HttpRequest> requests = server.requests();
            return std::any_of(requests.begin(), requests.end(),
                               [&method](const testsupport::HttpRequest& request) { return request.method == method; });
        };
        // Each arrival leads to another look, and a request with a different method just starts
        // the next wait, so the time limit holds for one wait and not for the whole loop. On a
        // timeout ASSERT_TRUE leaves this function only; the calling test is marked failed but
        // runs on.
        QSignalSpy arrivals(&server, &testsupport::LoopbackHttpServer::requestReceived);
        while (!sent())
            ASSERT_TRUE(arrivals.wait(testsupport::hangLimitInMilliseconds)) << "no " << method.toStdString() << " request";
    }

    // The order of these members matters: they are initialised from top to bottom, and the store
    // further down is built from storeFolder, which in turn needs the temporary folder.
    testsupport::TemporaryFolder folder;
    const QString storeFolder = folder.makeFolder(QStringLiteral("ZRIntegrations"));
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain
        = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::unique_ptr<duzudevi::HttpClient> session = duzudevi::MCPSharedSession::make();
    std::shared_ptr<IntegrationsModelStateSink> states = std::make_shared<IntegrationsModelStateSink>();
    // The pool and the model hold raw pointers to this, and the model one to chats too, so both
    // are declared above them.
    duzudevi::MCPTokenRefresher tokens;
    RunningChats chats;
    std::unique_ptr<duzudevi::IntegrationStore> store;
    std::unique_ptr<duzudevi::MCPConnections> connections;
    std::unique_ptr<IntegrationsModel> model;
    std::vector<Event> events;

private:
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
};

} // namespace vosk::testing
