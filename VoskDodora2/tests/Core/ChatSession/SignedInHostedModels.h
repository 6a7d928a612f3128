#pragma once

#include "Core/Backend/BackendConfiguration.h"
#include "Core/Models/VoskProxy.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/Backend/VoskSharedRefresh.h"
#include "Keychain/KeychainManager.h"
#include "Support/ScopedBackendConfiguration.h"

#include "FakeVoskBackend.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <memory>

namespace vosk::testing {

// A signed-in account whose backend names the given server as the hosted
// models' gateway, so that the shared proxy prepares ready endpoints; while
// the configuration is fetched, a wait for the endpoints is suspended. With a
// gate, the configuration comes only once the test releases it.
// Signing out at the end makes the proxy forget the gateway.
class SignedInHostedModels {
public:
    SignedInHostedModels(testsupport::ScopedUserDefaults& defaults, const QString& gatewayURL,
                         std::shared_ptr<testsupport::AnswerGate> configurationGate = nullptr)
        : m_defaults(defaults)
        , m_previousKeychain(duzudevi::KeychainManager::shared().setBackend(m_keychain))
        , m_configuration(configurationFor(m_backend.baseURL()))
    {
        const QByteArray configuration =
            QStringLiteral(R"({"apiKey":"hosted-key","baseUrl":"%1"})").arg(gatewayURL).toUtf8();
        m_backend.setStandingAnswer("GET", QStringLiteral("auth/configs"),
                                    configurationGate
                                        ? testsupport::FakeVoskBackend::Answer::heldBy(configurationGate, 200, configuration)
                                        : testsupport::FakeVoskBackend::Answer(200, configuration));
        const auto tokens = m_backend.issueTokens();
        using namespace VoskAuth::SessionStore;
        m_keychain->putItem(keychainService, accessTokenKey, tokens.accessToken.toUtf8());
        m_keychain->putItem(keychainService, refreshTokenKey, tokens.refreshToken.toUtf8());
        m_defaults->setValue(expiresAtKey, duzudevi::Date::now().addingSeconds(1800).secondsSinceReference());
        m_defaults->setValue(accountKey, QStringLiteral(R"({"id":"7"})"));
    }
    ~SignedInHostedModels()
    {
        m_defaults->remove(VoskAuth::SessionStore::accountKey);
        testsupport::runTask(VoskProxy::shared().prepare(false));
        VoskAuth::SharedRefresh::forget();
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    }
    SignedInHostedModels(const SignedInHostedModels&) = delete;
    SignedInHostedModels& operator=(const SignedInHostedModels&) = delete;

    int configurationFetches() { return m_backend.count("GET", QStringLiteral("auth/configs")); }

private:
    static BackendConfiguration configurationFor(const QUrl& baseURL)
    {
        BackendConfiguration configured = BackendConfiguration::fromBuild();
        configured.baseURLText = baseURL.toString();
        return configured;
    }

    testsupport::ScopedUserDefaults& m_defaults;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> m_keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
    testsupport::FakeVoskBackend m_backend;
    ScopedBackendConfiguration m_configuration;
};

} // namespace vosk::testing
