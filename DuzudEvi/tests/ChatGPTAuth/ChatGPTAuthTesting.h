#pragma once

// The fixture shared by the ChatGPT sign-in suites: an in-memory keychain,
// a fake sign-in service on loopback that the configuration points at, a
// capturing logger, and a count of change notifications.

#include "CapturingLogger.h"
#include "ClosedLoopbackPort.h"
#include "FakeOpenAIAuthServer.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"

#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "ChatGPTAuth/ChatGPTAuthError.h"
#include "ChatGPTAuth/ChatGPTTokenEndpoint.h"
#include "ChatGPTAuth/ChatGPTTokenStore.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "Notifications/DuzudEviNotifications.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace chatgptauthtesting {

using namespace duzudevi;
using namespace std::chrono_literals;
using testsupport::FakeOpenAIAuthServer;

class ChatGPTAuthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousKeychain = KeychainManager::shared().setBackend(keychain);
        ChatGPTAuthConfiguration configuration = server.configuration();
        configuration.deviceSlowDownStep = 150ms;
        ChatGPTAuth::setConfiguration(configuration);
        ChatGPTAuth::resetTokenStoreForTesting();
        // Announcements still queued by an earlier test do not count here.
        QCoreApplication::sendPostedEvents();
        changes.clear();
    }

    void TearDown() override
    {
        ChatGPTAuth::resetTokenStoreForTesting();
        ChatGPTAuth::setConfiguration({});
        KeychainManager::shared().setBackend(previousKeychain);
    }

    void changeConfiguration(const std::function<void(ChatGPTAuthConfiguration&)>& change)
    {
        ChatGPTAuthConfiguration configuration = ChatGPTAuth::configuration();
        change(configuration);
        ChatGPTAuth::setConfiguration(configuration);
    }

    // Points the sign-in service at a loopback port where nothing listens,
    // for the test's whole life.
    void pointIssuerAtClosedPort()
    {
        changeConfiguration([&](ChatGPTAuthConfiguration& configuration) {
            configuration.issuer = closedPort.address(QStringLiteral("http"));
        });
    }

    // Signs in as the fake's current account without a browser.
    ChatGPTAuth::StoredTokens signIn()
    {
        return ChatGPTAuth::saveTokens(ChatGPTAuth::parseTokenResponse(server.issueTokens()), std::nullopt);
    }

    // Makes the stored access token stale, as if its time had run out.
    void expireStoredTokens()
    {
        ChatGPTAuth::StoredTokens tokens = *ChatGPTAuth::storedTokens();
        tokens.expiresAt = Date::now().addingSeconds(-10);
        keychain->putItem(ChatGPTAuth::tokensKeychainService, ChatGPTAuth::tokensKeychainAccount,
                          JsonText::compact(tokens.toJson()));
        ChatGPTAuth::resetTokenStoreForTesting();
    }

    bool hasKeychainItem() const
    {
        return keychain->item(ChatGPTAuth::tokensKeychainService, ChatGPTAuth::tokensKeychainAccount).has_value();
    }

    // Lets queued notifications arrive, then says how many did.
    int changeNotifications()
    {
        testsupport::waitUntil([] { return false; }, 20ms);
        return int(changes.count());
    }

    testsupport::ScopedCapturingLogger logger;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<KeychainBackend> previousKeychain;
    FakeOpenAIAuthServer server;
    testsupport::ClosedLoopbackPort closedPort;
    QSignalSpy changes{&DuzudEviNotifications::shared(), &DuzudEviNotifications::chatGPTAuthDidChange};
};

// The error a task ended with, for assertions; fails the test when the task
// succeeds or throws something else.
template<class T>
ChatGPTAuth::AuthError authErrorOf(QCoro::Task<T> task)
{
    try {
        testsupport::runTask(std::move(task));
    } catch (const ChatGPTAuth::AuthError& error) {
        return error;
    }
    ADD_FAILURE() << "the task did not fail with an AuthError";
    return ChatGPTAuth::AuthError::failed(QStringLiteral("no error"));
}

inline ChatGPTAuth::AuthError authErrorOfCall(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ChatGPTAuth::AuthError& error) {
        return error;
    }
    ADD_FAILURE() << "the call did not fail with an AuthError";
    return ChatGPTAuth::AuthError::failed(QStringLiteral("no error"));
}

} // namespace chatgptauthtesting
