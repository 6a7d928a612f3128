/*
 * Checks the GitHub integration page in two ways: the pure mapping from inputs to what the page
 * shows, and the live page with a sign-in that the test controls. The page gets its actions from
 * the fixture, and its sign-in waits on an outcome until the test settles it as cancelled or
 * failed. After starting or settling one, a test runs the event loop so that the waiting coroutine
 * can move on. The page tests need the app's shared sign-in state to have no account, and are
 * skipped otherwise.
 */
#include "Screens/Integrations/GitHubIntegrationPage.h"

#include "Core/Repositories/GitHubSignInState.h"
#include "Core/Repositories/SharedGitHubBrowser.h"
#include "Foundation/FirstOutcome.h"

#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::github_integration_page_tests {
namespace {

using Inputs = GitHubIntegrationPageState::Inputs;

// Where several messages could apply, the table fixes which one wins. An expired sign-in in a
// build without GitHub shows the setup text, not the expiry text, and its button is off. A
// failure's text takes the place of the usual prompt and is marked as an error. While signing in,
// the prompt stays but the button is off.
TEST(GitHubIntegrationPageState, FollowsTheSignInTheBuildAndThePage)
{
    const QString signInText = "Sign in to clone, pull and push your repositories.";
    const QString notSetUp = "GitHub sign-in isn't set up in this build.";
    const QString expired = "GitHub no longer accepts this sign-in. Sign in again to keep pulling and pushing.";
    const struct {
        const char* label;
        // Both structs are filled by position, so a field added or moved in either one shifts the
        // values in every case below.
        Inputs inputs;
        GitHubIntegrationPageState state;
    } cases[] = {
        {"signed out", {std::nullopt, false, true, false, std::nullopt}, {"GitHub", "Not Signed In", signInText, false, "Sign In", true, false, false, true, false}},
        {"not set up", {std::nullopt, false, false, false, std::nullopt},
         {"GitHub", "Not Signed In", notSetUp, false, "Sign In", false, true, false, true, false}},
        {"signed in", {"octo", false, true, false, std::nullopt},
         {"@octo", "Signed In", std::nullopt, false, std::nullopt, true, false, true, true, true}},
        {"expired", {"octo", true, true, false, std::nullopt},
         {"@octo", "Sign-In Expired", expired, false, "Sign In Again", true, false, true, true, false}},
        {"expired, not set up", {"octo", true, false, false, std::nullopt},
         {"@octo", "Sign-In Expired", notSetUp, false, "Sign In Again", false, true, true, true, false}},
        {"signing in", {std::nullopt, false, true, true, std::nullopt},
         {"GitHub", "Not Signed In", signInText, false, "Sign In", false, false, false, false, false}},
        {"failed", {std::nullopt, false, true, false, "The sign-in failed."},
         {"GitHub", "Not Signed In", "The sign-in failed.", true, "Sign In", true, false, false, true, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GitHubIntegrationPageState::of(c.inputs), c.state) << c.label;
}

// The page over the app's sign-in state with nobody signed in, and a sign-in
// the test ends itself.
class GitHubIntegrationPageTest : public ::testing::Test {
protected:
    // The state is shared by the whole process, so it is refreshed before being read. Skipping
    // here keeps the test body from running against a real account, whose page would not say "Not
    // Signed In".
    void SetUp() override
    {
        GitHubSignInState::shared().refresh();
        if (GitHubSignInState::shared().account())
            GTEST_SKIP() << "a GitHub account is stored in this environment";
    }

    // The lambdas read the fixture when they are called, so a test may change isConfigured
    // beforehand. Signing out does nothing here, which leaves the page's own part to be tested.
    GitHubIntegrationPage::Actions actions()
    {
        GitHubIntegrationPage::Actions made;
        made.signIn = [this](WebSignInSheet*) { return waitForSignIn(this); };
        made.signOut = [] {};
        made.isConfigured = [this] { return isConfigured; };
        return made;
    }

    // Static, with the fixture as a parameter, because a coroutine keeps its parameters across a
    // suspension, while a lambda's captures live in the lambda object. Each call counts itself and
    // puts a new outcome in endSignIn. Settling that with true makes the sign-in throw; false ends
    // it with no value, as a cancel does.
    static QCoro::Task<std::optional<QString>> waitForSignIn(GitHubIntegrationPageTest* test)
    {
        ++test->signIns;
        auto ended = std::make_shared<duzudevi::FirstOutcome<bool>>();
        test->endSignIn = ended;
        const bool failed = co_await ended->future();
        if (failed)
            throw std::runtime_error("The sign-in failed.");
        co_return std::nullopt;
    }

    // Runs what is already queued. One resumed step may queue another, hence several rounds;
    // processEvents doesn't wait for events still to come.
    static void settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    testing::PinnedFont font;
    testing::ScopedRecordingAnalytics analytics;
    SharedGitHubBrowser browser;
    bool isConfigured = true;
    int signIns = 0;
    std::shared_ptr<duzudevi::FirstOutcome<bool>> endSignIn;
};

TEST_F(GitHubIntegrationPageTest, ASecondTapWhileSigningInStartsNothingAndACancelKeepsTheBrowser)
{
    GitHubIntegrationPage page(browser, actions());
    page.show();
    EXPECT_EQ(page.titleLabel()->text(), "GitHub");
    EXPECT_EQ(page.statusLabel()->text(), "Not Signed In");
    EXPECT_TRUE(page.repositoriesSection()->isHidden());
    GitHubRepositoryBrowser* before = browser.browser();
    QTest::mouseClick(page.signInButton(), Qt::LeftButton);
    // Calls the page directly, past the button, so the count of one shows that the page itself
    // refuses a second sign-in.
    page.signIn();
    settle();
    EXPECT_EQ(signIns, 1);
    EXPECT_FALSE(page.signInButton()->isEnabled());
    EXPECT_EQ(page.signInButton()->accessibleName(), "Signing in");
    endSignIn->settle(false);
    settle();
    EXPECT_TRUE(page.signInButton()->isEnabled());
    // The same object as before: a cancelled sign-in must not replace the browser.
    EXPECT_EQ(browser.browser(), before);
    EXPECT_EQ(page.messageLabel()->text(), "Sign in to clone, pull and push your repositories.");
}

TEST_F(GitHubIntegrationPageTest, AFailedSignInShowsItsTextUntilTheNextAttempt)
{
    GitHubIntegrationPage page(browser, actions());
    page.signIn();
    settle();
    endSignIn->settle(true);
    settle();
    EXPECT_EQ(page.state().message, "The sign-in failed.");
    EXPECT_TRUE(page.state().isMessageError);
    page.signIn();
    // Checked without running the event loop in between, so the old failure has to go as soon as
    // the new attempt starts.
    EXPECT_EQ(page.state().message, "Sign in to clone, pull and push your repositories.");
    // Ends the second attempt while the page it belongs to still exists.
    endSignIn->settle(false);
    settle();
}

TEST_F(GitHubIntegrationPageTest, ABuildWithoutGitHubDimsTheButtonAndSignsNothingIn)
{
    // Set before the page is built, since the message is checked straight after.
    isConfigured = false;
    GitHubIntegrationPage page(browser, actions());
    EXPECT_EQ(page.messageLabel()->text(), "GitHub sign-in isn't set up in this build.");
    EXPECT_FALSE(page.signInButton()->isEnabled());
    QTest::mouseClick(page.signInButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(signIns, 0);
}

TEST_F(GitHubIntegrationPageTest, SigningOutReplacesTheBrowserAndIsReported)
{
    GitHubIntegrationPage page(browser, actions());
    GitHubRepositoryBrowser* before = browser.browser();
    // Goes in after the confirmation, so no question has to be answered.
    page.signOutConfirmed();
    EXPECT_NE(browser.browser(), before);
    const auto events = analytics.client().events();
    ASSERT_FALSE(events.isEmpty());
    const auto& event = events.back();
    EXPECT_EQ(event.name, "github_signed_out");
    EXPECT_EQ(event.properties.value("source").toString(), "integrations");
    EXPECT_EQ(page.titleLabel()->text(), "GitHub");
}

} // namespace
} // namespace vosk::github_integration_page_tests
