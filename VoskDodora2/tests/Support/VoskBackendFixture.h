/*
 * Gives a session test its own surroundings by swapping process-wide state for test doubles on
 * construction and putting the keychain back on destruction. A test calls signIn() or
 * writeSession() to fill the keychain and the user defaults, runs the code under test against the
 * loopback backend, then reads back stored tokens, announcements and log events. The members
 * depend on their order of declaration, since some are built from earlier ones. The destructor
 * drains work still in flight before the doubles go. errorOf() stands apart and turns a task's
 * expected failure into a value to check.
 */
#pragma once

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskAuthError.h"
#include "Core/Backend/VoskRevocations.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/Backend/VoskSharedRefresh.h"
#include "Keychain/KeychainManager.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedBackendConfiguration.h"

#include "CapturingLogger.h"
#include "FakeVoskBackend.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace vosk::testing {

// The backend on loopback, an in-memory keychain, fresh user defaults, a
// capturing logger and recording analytics, for one test of the session.
class VoskBackendFixture : public ::testing::Test {
protected:
    // setBackend() hands back the backend it replaces, which is kept for the destructor. Members
    // are initialised in the order they are declared, so keychain must stand before
    // previousKeychain and backend before configuration, whatever the order written here.
    VoskBackendFixture()
        : previousKeychain(duzudevi::KeychainManager::shared().setBackend(keychain))
        , configuration(configurationFor(backend.baseURL()))
    {
        // The backend is the connection's context object, so the connection ends with it and the
        // lambda cannot run on a fixture that is gone. The comparison adds 1 or 0 to the count.
        QObject::connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, &backend,
                         [this] { changesOnMainThread += QThread::currentThread() == qApp->thread(); });
    }

    // The waits come first, while the in-memory keychain is still installed and the fake backend
    // still answers; members are destroyed only after this body.
    ~VoskBackendFixture() override
    {
        // Revocations still running belong to this test's backend.
        testsupport::waitUntil([] { return VoskAuth::Revocations::shared().running() == 0; });
        // Announcements still queued belong to this test, not the next.
        testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(20));
        VoskAuth::SharedRefresh::forget();
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    }

    // Only the address differs from the built-in configuration, so the other settings keep the
    // values of the build.
    static BackendConfiguration configurationFor(const QUrl& baseURL)
    {
        BackendConfiguration configured = BackendConfiguration::fromBuild();
        configured.baseURLText = baseURL.toString();
        return configured;
    }

    // A session the backend knows, whose access token has that long left.
    testsupport::FakeVoskBackend::Tokens signIn(double secondsLeft = 1800,
                                               const QString& accountJson = QStringLiteral(R"({"id":"7"})"))
    {
        // The tokens come from the backend itself, so it recognises them later; made-up ones can
        // be stored through writeSession(). A negative secondsLeft stores a session that has
        // already expired.
        const testsupport::FakeVoskBackend::Tokens tokens = backend.issueTokens();
        writeSession(tokens.accessToken, tokens.refreshToken, secondsLeft, accountJson);
        return tokens;
    }

    // Writes straight to the stores, without a sign-in: tokens to the keychain, expiry and account
    // to the user defaults.
    void writeSession(const QString& accessToken, const QString& refreshToken, std::optional<double> secondsLeft,
                      const QString& accountJson)
    {
        using namespace VoskAuth::SessionStore;
        keychain->putItem(keychainService, accessTokenKey, accessToken.toUtf8());
        keychain->putItem(keychainService, refreshTokenKey, refreshToken.toUtf8());
        // Without a value the expiry key is left alone, so one written earlier in the test stays.
        // With 60, the stored number is the present moment plus 60, in seconds since the reference
        // date.
        if (secondsLeft)
            defaults->setValue(expiresAtKey, duzudevi::Date::now().addingSeconds(*secondsLeft).secondsSinceReference());
        defaults->setValue(accountKey, accountJson);
    }

    std::optional<QString> storedItem(const QString& key) const
    {
        // A missing item gives nullopt while a stored empty value gives an empty string, so a test
        // can tell a deleted token from a blank one.
        const auto item = keychain->item(VoskAuth::SessionStore::keychainService, key);
        if (!item)
            return std::nullopt;
        return QString::fromUtf8(item->data);
    }
    std::optional<QString> storedAccessToken() const { return storedItem(VoskAuth::SessionStore::accessTokenKey); }
    std::optional<QString> storedRefreshToken() const { return storedItem(VoskAuth::SessionStore::refreshTokenKey); }

    // Lets queued notifications arrive, then says how many did.
    int changeNotifications()
    {
        // The condition is never true, so the wait lasts its full 30 ms. The count runs from the
        // fixture's construction, not from the last call.
        testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(30));
        return changes.count();
    }

    bool waitForRevocations()
    {
        return testsupport::waitUntil([] { return VoskAuth::Revocations::shared().running() == 0; });
    }

    // Whether any log event carries the text in its message or a field.
    bool logsMention(const QString& text) const
    {
        // An empty text matches the first event there is. Field values are compared as strings, so
        // a QVariant that has no string form, such as a map, reads as empty and is not searched
        // inside.
        for (const testsupport::CapturedEvent& event : logger->events()) {
            if (event.message.contains(text))
                return true;
            for (const QVariant& value : event.fields)
                if (value.toString().contains(text))
                    return true;
        }
        return false;
    }

    testsupport::ScopedCapturingLogger logger;
    testsupport::ScopedUserDefaults defaults;
    // Shared ownership lets the keychain manager and the fixture hold the same object, so the
    // tests can inspect what the session code stored.
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    ScopedRecordingAnalytics analytics;
    testsupport::FakeVoskBackend backend;
    ScopedBackendConfiguration configuration;
    // The spy records from here on, so announcements made before the fixture existed are not
    // counted.
    QSignalSpy changes{&AppNotifications::shared(), &AppNotifications::voskAuthDidChange};
    int changesOnMainThread = 0;
};

// The error a task ended with; fails the test when it ended otherwise.
template<class Error, class T>
Error errorOf(QCoro::Task<T> task)
{
    // The error is returned as a copy of type Error, so a class derived from it is accepted but
    // loses its own part.
    try {
        testsupport::runTask(std::move(task));
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& other) {
        // ADD_FAILURE records the failure but does not leave the function, so the exception is
        // thrown on to end the test.
        ADD_FAILURE() << "the task failed otherwise: " << other.what();
        throw;
    }
    // This stands outside the try block, so the runtime_error below cannot be caught by the
    // handlers above, even when Error is std::exception. The throw is needed because there is no
    // Error to return.
    ADD_FAILURE() << "the task did not fail";
    throw std::runtime_error("the task did not fail");
}

} // namespace vosk::testing
