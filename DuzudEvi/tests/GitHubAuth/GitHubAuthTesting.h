#pragma once

#include "CapturingLogger.h"
#include "FakeGitHubOAuth.h"
#include "InMemoryKeychainBackend.h"
#include "ScopedUserDefaults.h"

#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubSignIn.h"
#include "GitHubAuth/SignInWaiters.h"
#include "Keychain/KeychainManager.h"
#include "Notifications/DuzudEviNotifications.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace githubauthtesting {

inline const QString gitHubAuthDidChange = duzudevi::DuzudEviNotifications::gitHubAuthDidChangeName;
inline const QString gitHubDidRequestSignIn = duzudevi::DuzudEviNotifications::gitHubDidRequestSignInName;

// Runs what is queued on the main thread, including what those blocks queue
// in turn.
inline void runMainThreadQueue()
{
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
}

// A wait for a sign-in started and left running; its outcome lands here
// when it ends.
struct RunningWait {
    std::shared_ptr<std::optional<duzudevi::SignInWait>> outcome =
        std::make_shared<std::optional<duzudevi::SignInWait>>();
    bool ended() const { return outcome->has_value(); }
};

inline QCoro::Task<> recordWait(qint64 since, duzudevi::CancellationToken cancellation,
                                std::shared_ptr<std::optional<duzudevi::SignInWait>> into)
{
    *into = co_await duzudevi::GitHubAuth::waitForSignIn(since, std::move(cancellation));
}

// Starts a wait from the current sign-in count on this thread.
inline RunningWait startWait(duzudevi::CancellationToken cancellation = {})
{
    RunningWait wait;
    recordWait(duzudevi::GitHubAuth::signInCount(), std::move(cancellation), wait.outcome);
    return wait;
}

// The GitHub notifications, by name, in the order they were posted.
class NotificationRecorder {
public:
    NotificationRecorder()
    {
        auto& hub = duzudevi::DuzudEviNotifications::shared();
        m_connections << QObject::connect(&hub, &duzudevi::DuzudEviNotifications::gitHubAuthDidChange, [this] {
            m_posted << duzudevi::DuzudEviNotifications::gitHubAuthDidChangeName;
        });
        m_connections << QObject::connect(&hub, &duzudevi::DuzudEviNotifications::gitHubDidRequestSignIn, [this] {
            m_posted << duzudevi::DuzudEviNotifications::gitHubDidRequestSignInName;
        });
    }
    ~NotificationRecorder()
    {
        for (const QMetaObject::Connection& connection : std::as_const(m_connections))
            QObject::disconnect(connection);
    }
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    const QStringList& posted() const { return m_posted; }
    void clear() { m_posted.clear(); }

private:
    QList<QMetaObject::Connection> m_connections;
    QStringList m_posted;
};

// A signed-out GitHub sign-in over an in-memory keychain and user defaults
// of the test's own, with the notifications recorded from a clean start.
class GitHubAuthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
        duzudevi::GitHubAuth::signOut();
        runMainThreadQueue();
        notifications.clear();
    }

    void TearDown() override
    {
        duzudevi::GitHubAuth::signOut();
        runMainThreadQueue();
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    }

    void putKeychainItem(const QString& account, const QByteArray& value)
    {
        keychain->putItem(duzudevi::GitHubAuth::keychainService, account, value);
    }

    std::optional<QByteArray> keychainItem(const QString& account) const
    {
        const auto item = keychain->item(duzudevi::GitHubAuth::keychainService, account);
        if (!item)
            return std::nullopt;
        return item->data;
    }

    testsupport::ScopedUserDefaults defaults;
    testsupport::ScopedCapturingLogger logger;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    NotificationRecorder notifications;
};

// The sign-in pointed at a fake GitHub that serves the authorization page,
// the token exchange and the account.
class GitHubOAuthTest : public GitHubAuthTest {
protected:
    void SetUp() override
    {
        GitHubAuthTest::SetUp();
        server = testsupport::FakeGitHubServer::start();
        signInServer.emplace(*server);
        oauth = std::make_unique<testsupport::FakeGitHubOAuth>(*server);
    }

    void TearDown() override
    {
        oauth.reset();
        signInServer.reset();
        GitHubAuthTest::TearDown();
    }

    std::unique_ptr<testsupport::FakeGitHubServer> server;
    std::optional<testsupport::ScopedGitHubSignInServer> signInServer;
    std::unique_ptr<testsupport::FakeGitHubOAuth> oauth;
};

} // namespace githubauthtesting
