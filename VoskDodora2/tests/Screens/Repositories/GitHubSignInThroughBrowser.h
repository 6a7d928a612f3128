#pragma once

#include "Screens/SignIn/SignInTesting.h"
#include "Support/RecordingAnalyticsClient.h"

#include "Core/DeepLinks/OpenURLChannel.h"
#include "Core/Repositories/GitHubSignInState.h"
#include "Screens/SignIn/WebSignInSheet.h"

#include "CapturingLogger.h"
#include "FakeGitHubOAuth.h"
#include "FakeGitHubServer.h"
#include "InMemoryKeychainBackend.h"
#include "ScopedUserDefaults.h"

#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubSignIn.h"
#include "Keychain/KeychainManager.h"

#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace signintesting {

// What the person does on GitHub's page once it opens in the browser.
enum class OnThePage { allow, deny, nothing };

// A signed-out GitHub sign-in pointed at a fake GitHub, over an in-memory
// keychain and user defaults of the test's own, with the app's link channel
// taking the redirects and analytics recorded.
class GitHubSignInThroughBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousKeychain = duzudevi::KeychainManager::shared().setBackend(keychain);
        duzudevi::GitHubAuth::signOut();
        server = testsupport::FakeGitHubServer::start();
        signInServer.emplace(*server);
        oauth = std::make_unique<testsupport::FakeGitHubOAuth>(*server);
        vosk::GitHubSignInState::shared().setFoundRejected(false);
        vosk::GitHubSignInState::shared().setLastChecked(std::nullopt);
    }

    void TearDown() override
    {
        sheet.cancel();
        settle();
        duzudevi::GitHubAuth::signOut();
        vosk::GitHubSignInState::shared().refresh();
        oauth.reset();
        signInServer.reset();
        duzudevi::KeychainManager::shared().setBackend(previousKeychain);
    }

    // The browser: opens GitHub's page, where the person does what the test
    // says; GitHub's redirect reaches the app as a link.
    duzudevi::BrowserOpener browser()
    {
        return [this](const QUrl& page) {
            opened.append(page);
            if (!opens)
                return false;
            QUrl redirect;
            if (onThePage == OnThePage::allow) {
                redirect = oauth->authorize(page);
            } else if (onThePage == OnThePage::deny) {
                redirect = QUrl(QUrlQuery(page).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
                redirect.setQuery(QStringLiteral("error=access_denied&state=")
                                  + QUrlQuery(page).queryItemValue(QStringLiteral("state")));
            }
            if (!redirect.isEmpty())
                QTimer::singleShot(0, &channel, [this, redirect] { channel.open(redirect); });
            return true;
        };
    }

    QVariantMap onlyEvent(const QString& name)
    {
        const auto events = analytics.client().events(name);
        EXPECT_EQ(events.size(), 1) << name.toStdString();
        return events.isEmpty() ? QVariantMap() : events[0].properties;
    }

    testsupport::ScopedUserDefaults defaults;
    testsupport::ScopedCapturingLogger logger;
    vosk::testing::ScopedRecordingAnalytics analytics;
    std::shared_ptr<testsupport::InMemoryKeychainBackend> keychain =
        std::make_shared<testsupport::InMemoryKeychainBackend>();
    std::shared_ptr<duzudevi::KeychainBackend> previousKeychain;
    std::unique_ptr<testsupport::FakeGitHubServer> server;
    std::optional<testsupport::ScopedGitHubSignInServer> signInServer;
    std::unique_ptr<testsupport::FakeGitHubOAuth> oauth;
    vosk::OpenURLChannel channel;

    QList<QUrl> opened;
    bool opens = true;
    OnThePage onThePage = OnThePage::allow;
    vosk::WebSignInSheet sheet{browser()};
};

} // namespace signintesting
