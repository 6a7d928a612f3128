/*
 * Drives a browser sign-in from the opening of GitHub's address to the redirect that ends it. Each
 * test leaves signInWithBrowser running in a coroutine, keeps the address meant for the browser,
 * and plays the browser by handing links to offerRedirect. The result lands in a shared outcome,
 * which tests read after waiting for it to end. The bool from offerRedirect says whether the link
 * was taken as a sign-in redirect, not whether it completed the sign-in. Only one sign-in waits at
 * a time, so starting another cancels the first.
 */
#include "GitHubAuthTesting.h"
#include "RunTask.h"

#include "GitHubAuth/GitHubAuthConfiguration.h"
#include "GitHubAuth/GitHubBrowserSignIn.h"

#include <QUrlQuery>

using namespace duzudevi;
using testsupport::waitUntil;

namespace {

// A browser sign-in left running; what it gave or threw lands here.
struct RunningSignIn {
    struct Outcome {
        std::optional<GitHubAccount> account;
        std::exception_ptr failure;
        bool ended = false;
    };
    // Shared with the coroutine, which holds its own pointer. The outcome therefore stays valid
    // when this handle is copied or goes away first.
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();

    // Rethrows the stored exception to get back to its text. The result is empty if there was no
    // failure, including while the sign-in is still running.
    QString failureText() const
    {
        try {
            if (outcome->failure)
                std::rethrow_exception(outcome->failure);
        } catch (const std::exception& error) {
            return UserFacingError::descriptionOf(error);
        }
        return QString();
    }
};

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references would be left dangling.
QCoro::Task<> recordSignIn(BrowserOpener opener, CancellationToken cancellation,
                           std::shared_ptr<RunningSignIn::Outcome> into)
{
    try {
        into->account = co_await GitHubAuth::signInWithBrowser(std::move(opener), std::move(cancellation));
    } catch (...) {
        // Nobody awaits this task, so the exception is kept here for the test to inspect.
        into->failure = std::current_exception();
    }
    // Set last, so that account or failure is already in place when a test sees the end.
    into->ended = true;
}

class GitHubBrowserSignInTest : public githubauthtesting::GitHubOAuthTest {
protected:
    // Starts a sign-in whose browser records the address it was sent to.
    RunningSignIn start(CancellationToken cancellation = {})
    {
        RunningSignIn running;
        // Returning true reports that a browser was opened. The lambda writes to the fixture's
        // list through this, so the fixture has to outlive the call.
        BrowserOpener opener = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        recordSignIn(std::move(opener), std::move(cancellation), running.outcome);
        return running;
    }

    QUrl redirectWithState(const QString& state, const QString& more = QString())
    {
        // Both placeholders are filled in one call, so a percent sign inside the state is not
        // taken for a placeholder. State "forged" with "&code=x" ends in "?state=forged&code=x".
        return QUrl(QStringLiteral("tarnwick://github-oauth?state=%1%2").arg(state, more));
    }

    QList<QUrl> opened;
};

} // namespace

TEST_F(GitHubBrowserSignInTest, ARedirectForAnotherSignInIsLoggedAndIgnoredAndTheRightOneCompletes)
{
    const RunningSignIn signIn = start();
    // No events have been processed since the start, so the address is opened before the sign-in
    // first suspends.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].path(), QStringLiteral("/login/oauth/authorize"));

    EXPECT_FALSE(GitHubAuth::offerRedirect(QUrl(QStringLiteral("tarnwick://chat/42")))) << "not a sign-in link";
    EXPECT_FALSE(GitHubAuth::offerRedirect(QUrl(QStringLiteral("https://github-oauth/?state=x"))));

    // A local page could send these: neither ends the sign-in.
    EXPECT_TRUE(GitHubAuth::offerRedirect(redirectWithState(QStringLiteral("forged"), QStringLiteral("&code=secret-code"))));
    // This link carries no state at all, so even its denial must not count as the answer to the
    // running sign-in.
    EXPECT_TRUE(GitHubAuth::offerRedirect(QUrl(QStringLiteral("tarnwick://github-oauth/?error=access_denied"))));
    // Gives the coroutine a chance to resume, so that a sign-in wrongly ended by these links would
    // show.
    QCoreApplication::processEvents();
    EXPECT_FALSE(signIn.outcome->ended);
    const auto ignored = logger->eventsWithAction(QStringLiteral("github_sign_in_redirect"));
    ASSERT_EQ(ignored.size(), 2);
    EXPECT_EQ(ignored[0].level, VidivLogLevel::warning);
    for (const QVariant& value : ignored[0].fields)
        EXPECT_FALSE(value.toString().contains(QStringLiteral("secret-code"))) << "the link is not logged";

    // The redirect is made from the address that was opened, so it carries the state the sign-in
    // is waiting for.
    EXPECT_TRUE(GitHubAuth::offerRedirect(oauth->authorize(opened[0])));
    ASSERT_TRUE(waitUntil([&] { return signIn.outcome->ended; }));
    ASSERT_FALSE(signIn.outcome->failure) << signIn.failureText().toStdString();
    EXPECT_EQ(signIn.outcome->account->login, QStringLiteral("octo-person"));
    EXPECT_EQ(GitHubAuth::token(), oauth->issuedToken());

    EXPECT_FALSE(GitHubAuth::offerRedirect(oauth->authorize(opened[0]))) << "nobody waits any more";
}

TEST_F(GitHubBrowserSignInTest, TheRightStateWithADenialEndsTheSignInDenied)
{
    const RunningSignIn signIn = start();
    ASSERT_EQ(opened.size(), 1);
    // The state is known only to the running sign-in, so it is taken from the address sent to the
    // browser.
    const QString state = QUrlQuery(opened[0]).queryItemValue(QStringLiteral("state"));
    EXPECT_TRUE(GitHubAuth::offerRedirect(redirectWithState(state, QStringLiteral("&error=access_denied"))));
    ASSERT_TRUE(waitUntil([&] { return signIn.outcome->ended; }));
    EXPECT_EQ(signIn.failureText(), QStringLiteral("Access was not granted on GitHub."));
    EXPECT_EQ(keychain->itemCount(), 0);
}

TEST_F(GitHubBrowserSignInTest, CancellingOrStartingAnotherEndsTheWaitAndABrowserThatDoesNotOpenFails)
{
    CancellationToken cancellation;
    // The token is passed by value, yet cancelling the original below ends the sign-in, so copies
    // share one cancellation state.
    const RunningSignIn cancelled = start(cancellation);
    cancellation.cancel();
    ASSERT_TRUE(waitUntil([&] { return cancelled.outcome->ended; }));
    EXPECT_THROW(std::rethrow_exception(cancelled.outcome->failure), CancelledError);
    // The redirect is a correct answer to the cancelled sign-in, but nobody waits for it any more,
    // so it is not taken.
    EXPECT_FALSE(GitHubAuth::offerRedirect(oauth->authorize(opened.last())));

    const RunningSignIn replaced = start();
    const RunningSignIn replacing = start();
    ASSERT_TRUE(waitUntil([&] { return replaced.outcome->ended; }));
    EXPECT_THROW(std::rethrow_exception(replaced.outcome->failure), CancelledError);
    // Addresses are recorded in starting order, so the last one belongs to the replacing sign-in
    // and its redirect completes that one.
    EXPECT_TRUE(GitHubAuth::offerRedirect(oauth->authorize(opened.last())));
    ASSERT_TRUE(waitUntil([&] { return replacing.outcome->ended; }));
    EXPECT_TRUE(replacing.outcome->account);

    RunningSignIn noBrowser;
    recordSignIn([](const QUrl&) { return false; }, {}, noBrowser.outcome);
    ASSERT_TRUE(waitUntil([&] { return noBrowser.outcome->ended; }));
    EXPECT_EQ(noBrowser.failureText(), QStringLiteral("No web browser could be opened for GitHub sign-in."));
    // A failed opening must not leave a waiting sign-in behind. If one remained, this link would
    // be taken even with a wrong state.
    EXPECT_FALSE(GitHubAuth::offerRedirect(redirectWithState(QStringLiteral("any"))));
}
