/*
 * Checks the process-wide GitHub sign-in state: the account it shows, whether the sign-in counts
 * as expired, and when it asks "/user" whether the token still works. The first test fills the
 * sign-in by hand over an in-memory keychain. The others share a fixture with a fake server and a
 * clock the test moves, so the one-minute age limit of a verdict is reached without waiting. The
 * state is a singleton, so what a test leaves in it could reach the next one unless the setup
 * clears it.
 */
#include "Core/Repositories/GitHubSignInState.h"

#include "Core/Repositories/SignedInGitHub.h"

#include "InMemoryKeychainBackend.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubSignIn.h"
#include "Keychain/KeychainManager.h"
#include "Notifications/DuzudEviNotifications.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace duzudevi;
using vosk::GitHubSignInState;

TEST(GitHubSignInState, RefreshReadsTheAccountAndItsMarksFromTheGitHubSignIn)
{
    testsupport::ScopedUserDefaults defaults;
    const auto keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    // The keychain backend is shared by the whole process, so the earlier one is kept here and put
    // back at the end.
    const auto previousKeychain = KeychainManager::shared().setBackend(keychain);
    GitHubAuth::signOut();
    GitHubSignInState& state = GitHubSignInState::shared();
    EXPECT_EQ(&state, &GitHubSignInState::shared());
    // Brings the singleton to the signed-out state before the spy exists, so that change is not
    // counted below.
    state.refresh();
    QSignalSpy changes(&state, &GitHubSignInState::changed);

    const GitHubAccount account{.id = 7, .login = QStringLiteral("octo"), .name = std::nullopt};
    GitHubAuth::rememberSignIn(QStringLiteral("gho_token"), account);
    // Two marks are set here, the library's own flag in the defaults and the state's mark of a
    // refused token. Later tests show that either one is enough to expire the sign-in.
    defaults->setValue(GitHubAuth::requiresReauthenticationKey, true);
    state.setFoundRejected(true);
    state.refresh();
    EXPECT_EQ(state.account(), account);
    EXPECT_TRUE(state.isExpired());
    EXPECT_TRUE(state.foundRejected());
    EXPECT_EQ(changes.count(), 2);
    state.refresh();
    EXPECT_EQ(changes.count(), 2) << "nothing new, no change";

    GitHubAuth::signOut();
    state.refresh();
    EXPECT_EQ(state.account(), std::nullopt);
    EXPECT_FALSE(state.isExpired());
    EXPECT_FALSE(state.foundRejected()) << "no sign-in is left to be rejected";

    KeychainManager::shared().setBackend(previousKeychain);
}

namespace {

using repositorytesting::SignedInGitHub;

// The shared state over a signed-in fake GitHub whose "/user" answers as the
// test says; a held answer waits until the test sends it.
class GitHubSignInCheck : public ::testing::Test {
protected:
    void answerUser(int status)
    {
        // A test may call this again to change the answer, as from 401 to 200; the latest one is
        // expected to count.
        gitHub.server->json("GET", QStringLiteral("/user"), R"({"login":"Octo","id":7})", status);
    }

    void holdUserAnswer()
    {
        gitHub.server->route("GET", QStringLiteral("/user"),
                             [this](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                                 // Keeping the responder leaves the request open. It also tells
                                 // the test that the question has arrived, as held is null until
                                 // then.
                                 held = std::move(responder);
                             });
    }

    qsizetype questions() const { return gitHub.server->requests("GET", QStringLiteral("/user")).size(); }

    // Asks when stale, and waits for a question that was started to end.
    void checkAndWait()
    {
        // When nothing is asked, isChecking is already false and the wait ends at once, so this
        // also serves tests that expect no question.
        state.checkIfStale();
        ASSERT_TRUE(testsupport::waitUntil([this] { return !state.isChecking(); }));
    }

    void passSeconds(double seconds) { gitHub.now = gitHub.now.addingSeconds(seconds); }

    // Declared first, so it is set up before the other members and destroyed after them: a held
    // responder is let go before the fake server.
    SignedInGitHub gitHub;
    GitHubSignInState& state = GitHubSignInState::shared();
    std::shared_ptr<testsupport::HttpResponder> held;
};

} // namespace

TEST_F(GitHubSignInCheck, AcceptedTokenIsAskedAboutAgainOnlyAfterSixtySeconds)
{
    answerUser(200);
    const Date checkedAt = gitHub.now;

    checkAndWait();
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(state.lastChecked(), checkedAt);
    EXPECT_FALSE(state.foundRejected());
    EXPECT_FALSE(state.isExpired());
    EXPECT_EQ(gitHub.server->requests("GET", QStringLiteral("/user"))[0].header("authorization"),
              "Bearer gho_browser_token");

    // 59.9 seconds leave the verdict standing, and the 0.1 below make it 60, so the limit itself
    // already counts as stale.
    passSeconds(59.9);
    checkAndWait();
    EXPECT_EQ(questions(), 1) << "a verdict younger than a minute stands";
    EXPECT_EQ(state.lastChecked(), checkedAt);

    passSeconds(0.1);
    checkAndWait();
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(state.lastChecked(), gitHub.now);
}

TEST_F(GitHubSignInCheck, RefusedTokenExpiresTheSignInUntilGitHubAcceptsItAgain)
{
    QSignalSpy changes(&state, &GitHubSignInState::changed);
    answerUser(401);
    checkAndWait();
    EXPECT_TRUE(state.foundRejected());
    EXPECT_TRUE(state.isExpired());
    EXPECT_EQ(state.lastChecked(), gitHub.now);
    EXPECT_FALSE(changes.isEmpty());

    // A refusal ages like an acceptance: after 60 seconds the token is asked about again, and the
    // 200 lifts the mark.
    passSeconds(60);
    answerUser(200);
    checkAndWait();
    EXPECT_FALSE(state.foundRejected());
    EXPECT_FALSE(state.isExpired());
}

TEST_F(GitHubSignInCheck, GitHubsRequestForANewSignInKeepsItExpiredThroughAnAcceptedCheck)
{
    // Sets both causes of an expired sign-in. The accepted check clears only the refused mark, so
    // the flag in the defaults keeps the sign-in expired.
    gitHub.defaults->setValue(duzudevi::GitHubAuth::requiresReauthenticationKey, true);
    state.setFoundRejected(true);
    answerUser(200);

    checkAndWait();

    EXPECT_FALSE(state.foundRejected());
    EXPECT_TRUE(state.isExpired()) << "the library's own flag still asks for a sign-in";
}

TEST_F(GitHubSignInCheck, AnUndecidedCheckChangesNothingAndMayBeAskedAgainAtOnce)
{
    // Neither a server error nor a 403 says that the token is bad. No time is recorded, so the
    // second status is asked about without moving the clock.
    for (const int status : {500, 403}) {
        answerUser(status);
        checkAndWait();
        EXPECT_FALSE(state.isChecking()) << status;
        EXPECT_EQ(state.lastChecked(), std::nullopt) << status;
        EXPECT_FALSE(state.foundRejected()) << status;
    }
    EXPECT_EQ(questions(), 2) << "each undecided check leaves the next one free to ask";
}

TEST_F(GitHubSignInCheck, AskingWhileAQuestionIsOnItsWayOnlyRefreshes)
{
    holdUserAnswer();
    state.checkIfStale();
    ASSERT_TRUE(state.isChecking());
    // isChecking turns true before the request reaches the server, so the test waits for the
    // responder before it counts questions.
    ASSERT_TRUE(testsupport::waitUntil([this] { return held != nullptr; }));

    state.checkIfStale();
    state.checkIfStale();
    EXPECT_EQ(questions(), 1);

    held->respondJson(200, R"({"login":"Octo"})");
    ASSERT_TRUE(testsupport::waitUntil([this] { return !state.isChecking(); }));
    EXPECT_EQ(state.lastChecked(), gitHub.now);
    EXPECT_EQ(questions(), 1);
}

TEST_F(GitHubSignInCheck, NobodySignedInAsksNothing)
{
    gitHub.signOut();
    answerUser(200);

    state.checkIfStale();

    EXPECT_FALSE(state.isChecking());
    EXPECT_EQ(questions(), 0);
}

TEST_F(GitHubSignInCheck, ARefusedRepositoryRequestExpiresTheSignInAtOnceAndCountsAsAVerdict)
{
    answerUser(200);
    state.markRejected();
    EXPECT_TRUE(state.isExpired());
    EXPECT_TRUE(state.foundRejected());
    EXPECT_EQ(state.lastChecked(), gitHub.now);

    // markRejected set the time of the verdict, so 30 seconds later no question goes out. The next
    // 30 make it 60, and the 200 then ends the expiry.
    passSeconds(30);
    checkAndWait();
    EXPECT_EQ(questions(), 0) << "the refusal is younger than a minute";
    EXPECT_TRUE(state.isExpired());

    passSeconds(30);
    checkAndWait();
    EXPECT_EQ(questions(), 1);
    EXPECT_FALSE(state.isExpired());
}

TEST_F(GitHubSignInCheck, ARefusalWithoutAnAccountChangesNothing)
{
    gitHub.signOut();
    QSignalSpy changes(&state, &GitHubSignInState::changed);

    state.markRejected();

    EXPECT_FALSE(state.foundRejected());
    EXPECT_FALSE(state.isExpired());
    EXPECT_EQ(state.lastChecked(), std::nullopt);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(GitHubSignInCheck, FollowsTheSignInsAnnouncementsThroughSignOutAndANewSignIn)
{
    state.markRejected();
    ASSERT_TRUE(state.isExpired());

    duzudevi::GitHubAuth::signOut();
    // The sign-out is not followed by a refresh here; the state has to follow the announcement by
    // itself once pending work has run.
    SignedInGitHub::settle();
    EXPECT_EQ(state.account(), std::nullopt) << "sign-out announced itself";
    EXPECT_FALSE(state.isExpired());
    EXPECT_FALSE(state.foundRejected());
    EXPECT_EQ(state.lastChecked(), std::nullopt);

    const GitHubAccount other{.id = 8, .login = QStringLiteral("hubot"), .name = QStringLiteral("Hubot")};
    gitHub.signIn(other);
    gitHub.defaults->setValue(duzudevi::GitHubAuth::requiresReauthenticationKey, true);
    // The flag was written to the defaults after the sign-in, so it is announced by hand. The
    // check follows directly, without settling.
    emit duzudevi::DuzudEviNotifications::shared().gitHubAuthDidChange();
    EXPECT_EQ(state.account(), other);
    EXPECT_TRUE(state.isExpired()) << "derived again for the new account";
}
