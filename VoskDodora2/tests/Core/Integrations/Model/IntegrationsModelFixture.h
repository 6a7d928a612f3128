/*
 * Puts an integrations model on top of collaborators the test owns, and swaps the process-wide
 * keychain backend and logger for the test's own while it runs. A test prepares the folder,
 * keychain and answers first, then calls makeModel, which builds the model from services() and
 * waits for its keychain reads. The services carry pointers and lambdas into the fixture, so the
 * fixture has to outlive the model. The connections report to the sink, which learns of the model
 * once that exists.
 */
#pragma once

#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Model/IntegrationsModelStateSink.h"

#include "Configuration/Vidiv.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Keychain/KeychainManager.h"

#include "CapturingLogger.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace vosk::testing {

// One integrations model over a store in the test's folder, the in-memory
// keychain, chats, device permissions and a clock of the test's own, with
// the analytics it sends and the failures it logs recorded.
class IntegrationsModelFixture : public ::testing::Test {
protected:
    struct Captured {
        QString event;
        QVariantMap properties;
    };

    // The keychain member is declared above m_previousKeychain, so it is already built when
    // setBackend takes it here; declared below, it would be passed on before its construction.
    // What setBackend returns is kept for the destructor.
    IntegrationsModelFixture()
        : m_previousKeychain(duzudevi::KeychainManager::shared().setBackend(keychain))
        , m_previousLogger(duzudevi::Vidiv::logger())
    {
        duzudevi::Vidiv::setLogger(logger);
    }

    ~IntegrationsModelFixture() override
    {
        // The model goes first, while the test's backend and logger are still in place. Left to
        // the member destruction, it would live on after the previous ones are back.
        model.reset();
        duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
        duzudevi::Vidiv::setLogger(m_previousLogger);
    }

    IntegrationsModelServices services()
    {
        IntegrationsModelServices made;
        made.store = &store;
        made.keychain = &duzudevi::KeychainManager::shared();
        made.connections = &connections;
        made.session = &session;
        made.chats = &chats;
        made.now = [this] { return now; };
        made.capture = [this](AnalyticsEvent event, QVariantMap properties) {
            captured.append({wireName(event), std::move(properties)});
        };
        made.deviceAccess.current = [this](duzudevi::DeviceIntegrationKind kind) { return access[kind]; };
        // A request turns the prepared answer into the current access, so a later read agrees with
        // it. A kind without a prepared answer gets a value-initialised DeviceAccess from the map.
        made.deviceAccess.request = [this](duzudevi::DeviceIntegrationKind kind) -> QCoro::Task<DeviceAccess> {
            const DeviceAccess answer = answers[kind];
            access[kind] = answer;
            co_return answer;
        };
        return made;
    }

    // Made once its start-up keychain reads have ended.
    IntegrationsModel& makeModel()
    {
        model = std::make_unique<IntegrationsModel>(services());
        sink->attach(model.get());
        EXPECT_TRUE(testsupport::waitUntil([this] { return model->hasReadSignIns(); }));
        return *model;
    }

    QStringList capturedNames() const
    {
        QStringList names;
        for (const Captured& each : captured)
            names.append(each.event);
        return names;
    }

    // Lets the store's announcements and the model's tasks run.
    static void settle() { testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(30)); }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<testsupport::CapturingLogger> logger = std::make_shared<testsupport::CapturingLogger>();
    // Needs the folder's path while it is built, so it has to stay declared below the folder.
    duzudevi::IntegrationStore store{AppIntegrationStore::setupIn(folder.filePath("ZRIntegrations"))};
    duzudevi::HttpClient session;
    std::shared_ptr<IntegrationsModelStateSink> sink = std::make_shared<IntegrationsModelStateSink>();
    duzudevi::MCPConnections connections{session, sink};
    RunningChats chats;
    duzudevi::Date now = duzudevi::Date::fromSecondsSinceReference(800'000'000);
    std::map<duzudevi::DeviceIntegrationKind, DeviceAccess> access;
    std::map<duzudevi::DeviceIntegrationKind, DeviceAccess> answers;
    QList<Captured> captured;
    std::unique_ptr<IntegrationsModel> model;

private:
    std::shared_ptr<duzudevi::KeychainBackend> m_previousKeychain;
    std::shared_ptr<duzudevi::VidivLogger> m_previousLogger;
};

} // namespace vosk::testing
