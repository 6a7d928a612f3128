/*
 * Runs the browser sign-in against a fake GitHub and checks what it leaves behind: the returned
 * account, the stored token, the shared sign-in state and the analytics events. The fixture's
 * opener plays the browser; it records the page and, where the person acts on it, queues a
 * redirect to the link channel that arrives once the event loop runs. The tests use that gap to
 * look at the waiting sheet before runTask drives the sign-in to its end. GitHubSignInState is one
 * shared object, so the fixture resets it around a test.
 */
#include "Core/Repositories/GitHubBrowserAPI.h"

#include "Screens/Repositories/GitHubSignInThroughBrowser.h"
#include "Screens/SignIn/SignInTesting.h"
#include "Support/RecordingAnalyticsClient.h"

#include "Core/DeepLinks/OpenURLChannel.h"
#include "Core/Repositories/GitHubSignInState.h"
#include "Core/SignIn/SignInPageError.h"

#include "CapturingLogger.h"
#include "FakeGitHubOAuth.h"
#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedGitHubAuthConfiguration.h"
#include "ScopedUserDefaults.h"

#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubBrowserSignIn.h"
#include "GitHubAuth/GitHubSignIn.h"
#include "Keychain/KeychainManager.h"

#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace duzudevi;
using signintesting::pressCancel;
using signintesting::settle;
using testsupport::FakeGitHubOAuth;
using testsupport::runTask;
using vosk::GitHubSignInState;
using vosk::WebSignInSheet;
namespace BrowserAPI = vosk::GitHubAPI;

namespace {

const QString startedEvent = QStringLiteral("github_sign_in_started");
const QString succeededEvent = QStringLiteral("github_sign_in_succeeded");
const QString failedEvent = QStringLiteral("github_sign_in_failed");

using GitHubReauthenticationTest = signintesting::GitHubSignInThroughBrowser;
using signintesting::OnThePage;

} // namespace

TEST_F(GitHubReauthenticationTest, ASignInThroughTheBrowserStoresTheAccountMarksTheStateAndReportsItsLatencyOnly)
{
    // With both marks set, the started event is expected to say reauthenticating is true; the
    // cancelled test sets neither and expects false. The rejection set on the next line has to be
    // gone after the sign-in.
    defaults->setValue(GitHubAuth::requiresReauthenticationKey, true);
    GitHubSignInState::shared().setFoundRejected(true);

    const Date before = Date::now();
    // The task runs as soon as it is called, up to its first suspension, so the sheet is already
    // up on the next check. The redirect waits on a zero timer and cannot arrive before the event
    // loop spins in runTask.
    QCoro::Task<std::optional<GitHubAccount>> signIn =
        BrowserAPI::reauthenticate(BrowserAPI::SignInSource::reauthenticationCard, &sheet);
    EXPECT_TRUE(sheet.isShowing()) << "the waiting window stands for GitHub's page";
    const std::optional<GitHubAccount> account = runTask(std::move(signIn));
    const Date after = Date::now();

    const GitHubAccount expected{.id = 583231, .login = QStringLiteral("octo-person"), .name = QStringLiteral("Octo Person")};
    EXPECT_EQ(account, expected);
    EXPECT_EQ(GitHubAuth::account(), expected);
    EXPECT_EQ(GitHubAuth::token(), oauth->issuedToken());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/login/oauth/authorize"));
    EXPECT_FALSE(sheet.isShowing());

    const GitHubSignInState& state = GitHubSignInState::shared();
    EXPECT_FALSE(state.foundRejected());
    // SetUp cleared this time, so a value can only come from this sign-in. The assert also guards
    // the dereferences below, which bracket it between before and after.
    ASSERT_TRUE(state.lastChecked());
    EXPECT_GE(*state.lastChecked(), before) << "marked during the sign-in";
    EXPECT_LE(*state.lastChecked(), after);
    EXPECT_EQ(state.account(), expected);

    const QVariantMap started = onlyEvent(startedEvent);
    EXPECT_EQ(started, (QVariantMap{{"source", "reauthentication_card"}, {"reauthenticating", true}}));
    // A QVariant can equal one of another numeric type, so the map comparison alone would also
    // accept 1 for true.
    EXPECT_EQ(started.value("reauthenticating").typeId(), QMetaType::Bool);
    const QVariantMap succeeded = onlyEvent(succeededEvent);
    EXPECT_EQ(succeeded.keys(), QStringList{"latency_ms"});
    EXPECT_GE(succeeded.value("latency_ms").toLongLong(), 0);
    EXPECT_TRUE(analytics.client().events(failedEvent).isEmpty());
}

TEST_F(GitHubReauthenticationTest, GivingUpInTheWaitingWindowGivesNoAccountAndACancelledFailure)
{
    onThePage = OnThePage::nothing;
    QCoro::Task<std::optional<GitHubAccount>> signIn =
        BrowserAPI::reauthenticate(BrowserAPI::SignInSource::gitHubRepos, &sheet);
    ASSERT_TRUE(sheet.isShowing());
    pressCancel(sheet);

    EXPECT_EQ(runTask(std::move(signIn)), std::nullopt);

    EXPECT_FALSE(GitHubAuth::account());
    EXPECT_FALSE(sheet.isShowing());
    // A redirect for the opened page turns up after the cancel and has to be turned down. value(0)
    // gives an empty URL instead of failing if no page was opened.
    EXPECT_FALSE(GitHubAuth::offerRedirect(oauth->authorize(opened.value(0)))) << "nothing waits any more";
    EXPECT_EQ(onlyEvent(startedEvent), (QVariantMap{{"source", "github_repos"}, {"reauthenticating", false}}));
    const QVariantMap failed = onlyEvent(failedEvent);
    EXPECT_EQ(failed.keys(), (QStringList{"latency_ms", "reason"}));
    EXPECT_EQ(failed.value("reason"), "cancelled");
    EXPECT_TRUE(analytics.client().events(succeededEvent).isEmpty());
}

TEST_F(GitHubReauthenticationTest, EveryOtherFailureIsThrownAndReportedWithItsReason)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString reason;
        QString error;
    };
    const QList<Case> cases{
        {"no browser", [this] { opens = false; }, "browser", "vosk::SignInPageError sign_in_page_not_opened"},
        {"access denied", [this] { onThePage = OnThePage::deny; }, "denied", "Access was not granted on GitHub."},
        {"exchange refused",
         [this] {
             // The answer has status 200, so the failure has to be read from the error field in
             // the body. The loop does not reset this answer, so a case added after this one would
             // get it too.
             oauth->setTokenAnswer(200, R"({"error":"unsupported_grant_type","error_description":"The grant is not supported."})");
         },
         "failed", "GitHub sign-in failed: The grant is not supported."},
    };
    for (const Case& failureCase : cases) {
        SCOPED_TRACE(failureCase.name);
        // The cases share one fixture, so these go back to a working sign-in before arrange breaks
        // one thing.
        opens = true;
        onThePage = OnThePage::allow;
        failureCase.arrange();
        // Recorded events pile up across the cases, so the check is for one more than before: 0 to
        // 1, 1 to 2, then 2 to 3.
        const qsizetype before = analytics.client().events(failedEvent).size();

        EXPECT_ANY_THROW(runTask(BrowserAPI::reauthenticate(BrowserAPI::SignInSource::integrations, &sheet)));

        EXPECT_FALSE(sheet.isShowing());
        EXPECT_FALSE(GitHubAuth::account());
        const auto failures = analytics.client().events(failedEvent);
        ASSERT_EQ(failures.size(), before + 1);
        const QVariantMap& properties = failures.last().properties;
        EXPECT_EQ(properties.keys(), (QStringList{"error", "latency_ms", "reason"}));
        EXPECT_EQ(properties.value("reason").toString(), failureCase.reason);
        EXPECT_EQ(properties.value("error").toString(), failureCase.error);
    }
    EXPECT_EQ(analytics.client().events(startedEvent).size(), cases.size());
    EXPECT_TRUE(analytics.client().events(succeededEvent).isEmpty());
}

TEST_F(GitHubReauthenticationTest, ABuildWithoutAGitHubClientFailsBeforeAnyPageOpens)
{
    const testsupport::ScopedGitHubAuthConfiguration unconfigured({});

    try {
        runTask(BrowserAPI::reauthenticate(BrowserAPI::SignInSource::integrations, &sheet));
        // Reached only if nothing was thrown; an exception of another type passes the handler
        // below and googletest reports it as a failure.
        ADD_FAILURE() << "signed in";
    } catch (const GitHubAuth::SignInError& error) {
        EXPECT_EQ(error, GitHubAuth::SignInError::notConfigured());
    }

    EXPECT_TRUE(opened.isEmpty());
    const QVariantMap failed = onlyEvent(failedEvent);
    EXPECT_EQ(failed.value("reason"), "not_configured");
    EXPECT_EQ(failed.value("error"), GitHubAuth::SignInError::notConfigured().message());
    EXPECT_EQ(BrowserAPI::sourceText(BrowserAPI::SignInSource::integrations), "integrations");
}
