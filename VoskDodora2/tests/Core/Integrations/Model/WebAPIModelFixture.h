#pragma once

#include "Core/Chats/ChatSessionStore.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Model/IntegrationsModelStateSink.h"
#include "FakeWebAPIServer.h"
#include "Foundation/HttpClient.h"
#include "InMemoryKeychainBackend.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStore.h"
#include "Integrations/MCPConnections.h"
#include "Keychain/KeychainManager.h"
#include "MCP/MCPSharedSession.h"
#include "MCP/OAuth/MCPTokenRefresher.h"
#include "TemporaryFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vosk::testing {

// The integrations model as the app makes it at launch (its own store in a
// temporary folder, the integrations' session and connection pool, the
// token keeper) over an in-memory keychain, and a web API on loopback.
class WebAPIModelFixture : public ::testing::Test {
protected:
    struct Event {
        AnalyticsEvent event;
        QVariantMap properties;
    };

    WebAPIModelFixture()
        : store(std::make_unique<duzudevi::IntegrationStore>(duzudevi::IntegrationStoreSetup{
            folder.makeFolder(QStringLiteral("ZRIntegrations")), [](const QString&) { return std::optional<QString>(); },
            [](duzudevi::DeviceIntegrationKind) { return std::optional<duzudevi::IntegrationCatalog>(); }}))
    {
        m_previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
    }
    ~WebAPIModelFixture() override
    {
        model.reset();
        connections.reset();
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    }

    // Makes the model; a test may fill the store first.
    IntegrationsModel& makeModel()
    {
        connections = std::make_unique<duzudevi::MCPConnections>(*session, states);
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
        services.deviceAccess.current = [](duzudevi::DeviceIntegrationKind) { return DeviceAccess::notDetermined; };
        model = std::make_unique<IntegrationsModel>(std::move(services));
        states->attach(model.get());
        return *model;
    }

    std::optional<QString> secret(const QString& account) const
    {
        return duzudevi::KeychainManager::shared().retrieve(duzudevi::IntegrationSecretStore::service, account);
    }

    std::vector<duzudevi::Integration> stored() const
    {
        return store->withLock([](duzudevi::IntegrationStore::Locked& locked) { return locked.integrations(); });
    }

    std::optional<duzudevi::IntegrationCatalog> storedCatalog(const QString& id) const
    {
        return store->withLock([&id](duzudevi::IntegrationStore::Locked& locked) { return locked.readCatalog(id); });
    }

    // An OpenAPI 3 document with one GET operation at /items.
    static QByteArray smallDocument(const std::optional<QUrl>& server, const QString& title = QStringLiteral("Items"))
    {
        QJsonObject document{{"openapi", "3.0.3"},
                             {"info", QJsonObject{{"title", title}, {"version", "1"}}},
                             {"paths", QJsonObject{{"/items", QJsonObject{{"get", QJsonObject{
                                 {"operationId", "listItems"},
                                 {"responses", QJsonObject{{"200", QJsonObject{{"description", "the items"}}}}}}}}}}}};
        if (server)
            document.insert("servers", QJsonArray{QJsonObject{{"url", server->toString()}}});
        return QJsonDocument(document).toJson(QJsonDocument::Compact);
    }

    // Answers the path with the document when the request carries the
    // authorization (any request when none is asked for), else with the refusal.
    static void serveDocument(testsupport::LoopbackHttpServer& server, const QString& path, QByteArray document,
                              std::optional<QByteArray> authorization = std::nullopt, int refusal = 401)
    {
        server.route("GET", path,
                     [document, authorization, refusal](const testsupport::HttpRequest& request,
                                                        std::shared_ptr<testsupport::HttpResponder> responder) {
                         if (authorization && request.header("authorization") != *authorization)
                             responder->respondJson(refusal, R"({"message":"Requires authentication"})");
                         else
                             responder->respondJson(200, document);
                     });
    }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain
        = std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::unique_ptr<duzudevi::HttpClient> session = duzudevi::MCPSharedSession::make();
    std::shared_ptr<IntegrationsModelStateSink> states = std::make_shared<IntegrationsModelStateSink>();
    duzudevi::MCPTokenRefresher tokens;
    ChatSessionStore chats;
    std::unique_ptr<duzudevi::IntegrationStore> store;
    std::unique_ptr<duzudevi::MCPConnections> connections;
    std::unique_ptr<IntegrationsModel> model;
    std::vector<Event> events;
    std::unique_ptr<testsupport::FakeWebAPIServer> api = testsupport::FakeWebAPIServer::start();

private:
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
};

} // namespace vosk::testing
