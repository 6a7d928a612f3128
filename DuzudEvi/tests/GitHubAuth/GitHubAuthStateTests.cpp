/*
 * Checks what GitHubAuth and GitHubCredentials report from stored state: the token and account in
 * the keychain, the commit identity made from them, the build's configuration and the two sign-in
 * flags. Tests on the fixture write keychain items directly to an in-memory backend and then read
 * them through the classes under test, which shows what is cached and what is read afresh. Some
 * flag changes and announcements arrive through the main thread's queue, so a test runs that queue
 * before it judges them. The remaining tests need no keychain and work on plain values or a scoped
 * configuration.
 */
#include "GitHubAuthTesting.h"

#include "Git/GitError.h"
#include "GitHub/GitHubAPIError.h"
#include "Git/GitManagerIdentity.h"
#include "GitHubAuth/GitHubAuthConfiguration.h"
#include "GitHubAuth/GitHubCredentials.h"
#include "Keychain/KeychainProtection.h"

#include <thread>

using namespace duzudevi;
using githubauthtesting::GitHubAuthTest;
using githubauthtesting::gitHubAuthDidChange;
using githubauthtesting::gitHubDidRequestSignIn;
using githubauthtesting::runMainThreadQueue;

namespace {

const QByteArray octoAccount = R"({"id":583231,"login":"octo","name":"Octo Person"})";

} // namespace

TEST_F(GitHubAuthTest, TheTokenAndAccountComeFromTheKeychainAndAreRememberedOnceRead)
{
    EXPECT_EQ(GitHubAuth::token(), std::nullopt);
    putKeychainItem(GitHubAuth::accountKeychainAccount, octoAccount);
    // The item is already stored here, so this result comes from the missing token and not from a
    // missing account.
    EXPECT_EQ(GitHubAuth::account(), std::nullopt) << "no account is read without a token";

    // An absent token is looked up again, so one stored later is found.
    putKeychainItem(GitHubAuth::tokenKeychainAccount, "gho_first");
    EXPECT_EQ(GitHubAuth::token(), QStringLiteral("gho_first"));
    const GitHubAccount expected{.id = 583231, .login = QStringLiteral("octo"), .name = QStringLiteral("Octo Person")};
    // The earlier empty answer was not remembered: the same stored item is decoded now that a
    // token is present.
    EXPECT_EQ(GitHubAuth::account(), expected);

    // Changes made outside the process are not seen while values are cached.
    putKeychainItem(GitHubAuth::tokenKeychainAccount, "gho_second");
    // Both items are replaced in the backend without going through GitHubAuth, so nothing tells
    // its cache to let go of the first values.
    putKeychainItem(GitHubAuth::accountKeychainAccount, R"({"id":1,"login":"other"})");
    EXPECT_EQ(GitHubAuth::token(), QStringLiteral("gho_first"));
    EXPECT_EQ(GitHubAuth::account(), expected);
}

TEST_F(GitHubAuthTest, AnEmptyTokenIsPresentAndABrokenAccountItemReadsAsNoneAndStays)
{
    putKeychainItem(GitHubAuth::tokenKeychainAccount, "");
    // A present but empty token differs from nullopt, which would fail this comparison. Null and
    // empty QStrings compare equal, so the check does not tell those two apart.
    EXPECT_EQ(GitHubAuth::token(), QString());

    // This account has no id, which is enough to make it undecodable.
    putKeychainItem(GitHubAuth::accountKeychainAccount, R"({"login":"octo"})");
    EXPECT_EQ(GitHubAuth::account(), std::nullopt);
    // Reading must not delete or rewrite an item it cannot decode, so the bytes are compared
    // unchanged.
    EXPECT_EQ(keychainItem(GitHubAuth::accountKeychainAccount), QByteArray(R"({"login":"octo"})"));
    EXPECT_TRUE(logger->events().isEmpty()) << "an undecodable account is not reported";
}

TEST(GitHubAccountTest, JsonLeavesOutAMissingNameAndReadsANullNameAsNone)
{
    const GitHubAccount nameless{.id = 7, .login = QStringLiteral("seven"), .name = std::nullopt};
    EXPECT_EQ(nameless.toJson(), QByteArray(R"({"id":7,"login":"seven"})"));
    EXPECT_EQ(GitHubAccount::fromJson(nameless.toJson()), nameless);
    // A null name and an absent one decode to the same value, and an unknown key such as "extra"
    // is ignored.
    EXPECT_EQ(GitHubAccount::fromJson(R"({"id":7,"login":"seven","name":null,"extra":1})"), nameless);

    const GitHubAccount named{.id = 7, .login = QStringLiteral("seven"), .name = QStringLiteral("Séven")};
    EXPECT_EQ(GitHubAccount::fromJson(named.toJson()), named);

    // Each entry breaks one rule: an array instead of an object, text that is not JSON, an id
    // given as a string, a missing login, and a name that is neither a string nor null.
    for (const QByteArray& broken : {QByteArray("[]"), QByteArray("not json"), QByteArray(R"({"id":"7","login":"seven"})"),
                                     QByteArray(R"({"id":7})"), QByteArray(R"({"id":7,"login":"seven","name":3})")})
        EXPECT_EQ(GitHubAccount::fromJson(broken), std::nullopt) << broken.constData();
}

TEST(GitHubAccountTest, TheAuthorIsTheProfileNameAsStoredUnlessItIsBlankAndTheAddressIsGitHubsNoReplyOne)
{
    struct Case {
        std::optional<QString> name;
        QString author;
    };
    // Blankness decides whether the name is used, but the name itself is not trimmed: "  Octo
    // Person " keeps its spaces, while " \t " falls back to the login. A present but null QString
    // and a missing name fall back in the same way.
    const QList<Case> cases{
        {QStringLiteral("  Octo Person "), QStringLiteral("  Octo Person ")},
        {QStringLiteral(" \t "), QStringLiteral("octo")},
        {QString(), QStringLiteral("octo")},
        {std::nullopt, QStringLiteral("octo")},
    };
    for (const Case& each : cases) {
        const GitHubAccount account{.id = 583231, .login = QStringLiteral("octo"), .name = each.name};
        EXPECT_EQ(account.authorName(), each.author) << each.name.value_or(QStringLiteral("<none>")).toStdString();
        // The address is built from id and login alone, so it is the same for all the names.
        EXPECT_EQ(account.noreplyEmail(), QStringLiteral("583231+octo@users.noreply.github.com"));
    }
}

TEST_F(GitHubAuthTest, TheGitLayerReadsTheTokenAndTheAccountAsCommitAuthor)
{
    GitHubCredentials credentials;
    EXPECT_EQ(credentials.token(), std::nullopt);
    // Neither value exists yet. The same credentials object is used again after the items are
    // stored, so it must not hold on to these empty answers.
    EXPECT_EQ(credentials.accountIdentity(), std::nullopt);

    putKeychainItem(GitHubAuth::tokenKeychainAccount, "gho_token");
    putKeychainItem(GitHubAuth::accountKeychainAccount, R"({"id":42,"login":"octo","name":"  "})");
    EXPECT_EQ(credentials.token(), QStringLiteral("gho_token"));
    // The stored name is two spaces, which counts as blank, so the login becomes the author name.
    // The id 42 and the login give the part of the address before the @ sign.
    EXPECT_EQ(credentials.accountIdentity(),
              (CommitIdentity{QStringLiteral("octo"), QStringLiteral("42+octo@users.noreply.github.com")}));
    EXPECT_EQ(credentials.accountLogin(), QStringLiteral("octo"));
}

TEST(GitHubCredentialsTest, TheClientIdIsNamedOnlyWhenTheBuildHasOne)
{
    GitHubAuthConfiguration configuration;
    configuration.clientID = QStringLiteral(" Iv1.abc\t");
    std::optional<testsupport::ScopedGitHubAuthConfiguration> scoped(std::in_place, configuration);
    // The surrounding space and tab are trimmed from the id. An id of blanks alone is reported as
    // absent further down, not as an empty string.
    EXPECT_EQ(GitHubCredentials().oauthClientID(), QStringLiteral("Iv1.abc"));
    configuration.clientID = QStringLiteral("  ");
    // Ends the first override before the second is built, so the two configurations do not
    // overlap.
    scoped.reset();
    scoped.emplace(configuration);
    EXPECT_EQ(GitHubCredentials().oauthClientID(), std::nullopt);
}

TEST(GitHubAuthConfiguredTest, SignInNeedsAClientIdAndSecretThatAreNotBlankAndARedirectWithAScheme)
{
    // Only the id and secret are set here. The redirect address comes from the type's default,
    // which is why the unchanged case counts as configured and the "no redirect" case has
    // something to reset.
    GitHubAuthConfiguration complete;
    complete.clientID = QStringLiteral(" Iv1.abc ");
    complete.clientSecret = QStringLiteral("secret");
    struct Case {
        const char* name;
        std::function<void(GitHubAuthConfiguration&)> change;
        bool configured;
    };
    // Each change is applied to a fresh copy of the complete configuration, so a case differs from
    // it in one field. "github-oauth" parses as a relative address, which leaves its scheme empty.
    const QList<Case> cases{
        {"complete", [](GitHubAuthConfiguration&) {}, true},
        {"blank id", [](GitHubAuthConfiguration& c) { c.clientID = QStringLiteral(" \t "); }, false},
        {"no id", [](GitHubAuthConfiguration& c) { c.clientID.reset(); }, false},
        {"no secret", [](GitHubAuthConfiguration& c) { c.clientSecret.reset(); }, false},
        {"no redirect", [](GitHubAuthConfiguration& c) { c.redirectURI.reset(); }, false},
        {"redirect without scheme", [](GitHubAuthConfiguration& c) { c.redirectURI = QUrl(QStringLiteral("github-oauth")); }, false},
    };
    for (const Case& each : cases) {
        GitHubAuthConfiguration configuration = complete;
        each.change(configuration);
        // The override lasts for one pass of the loop, so no case sees the configuration of the
        // one before.
        const testsupport::ScopedGitHubAuthConfiguration scoped(configuration);
        EXPECT_EQ(GitHubAuth::isConfigured(), each.configured) << each.name;
    }
}

TEST(GitHubAuthConfiguredTest, ABuildWithoutClientIdAndSecretCannotSignIn)
{
    // The test build is configured without either.
    EXPECT_EQ(GitHubAuth::buildClientID(), std::nullopt);
    EXPECT_EQ(GitHubAuth::buildClientSecret(), std::nullopt);
    const testsupport::ScopedGitHubAuthConfiguration scoped{GitHubAuthConfiguration{}};
    EXPECT_FALSE(GitHubAuth::isConfigured());
    try {
        // Starting must throw under the same condition that makes isConfigured false. An exception
        // of another type is not caught below and fails the test.
        GitHubAuth::startSignIn();
        ADD_FAILURE() << "sign-in started without a client id";
    } catch (const GitHubAuth::SignInError& error) {
        EXPECT_EQ(error, GitHubAuth::SignInError::notConfigured());
        EXPECT_EQ(error.message(), QStringLiteral("GitHub sign-in is not set up in this build."));
    }
}

TEST_F(GitHubAuthTest, ARejectedTokenRaisesBothFlagsOnceAndOnlyWhileItIsStillTheStoredOne)
{
    GitHubCredentials credentials;
    // Reported from a git operation's thread.
    std::thread([&credentials] { credentials.reportRejectedToken(QStringLiteral("gho_stale")); }).join();
    // join only waits for the reporting call to return. The queue is run so that work the report
    // left for the main thread is finished before the flags are read.
    runMainThreadQueue();
    EXPECT_FALSE(GitHubAuth::requiresReauthentication()) << "nobody is signed in";
    EXPECT_TRUE(notifications.posted().isEmpty());

    putKeychainItem(GitHubAuth::tokenKeychainAccount, "gho_current");
    // The report names the token that was refused. "gho_stale" differs from the stored
    // "gho_current", so a late failure of an old token must not disturb the newer sign-in.
    credentials.reportRejectedToken(QStringLiteral("gho_stale"));
    runMainThreadQueue();
    EXPECT_FALSE(GitHubAuth::requiresReauthentication()) << "the person signed in again meanwhile";
    EXPECT_TRUE(notifications.posted().isEmpty());

    std::thread([&credentials] { credentials.reportRejectedToken(QStringLiteral("gho_current")); }).join();
    runMainThreadQueue();
    EXPECT_TRUE(GitHubAuth::requiresReauthentication());
    EXPECT_TRUE(GitHubAuth::signInRequested());
    // Both flags are raised, yet a single change is announced, and gitHubDidRequestSignIn is not
    // posted on this path.
    EXPECT_EQ(notifications.posted(), QStringList{gitHubAuthDidChange});
    EXPECT_EQ(GitHubAuth::token(), QStringLiteral("gho_current")) << "the token stays";

    // The same token is reported again while the flags are already up, so this report changes
    // nothing and must stay silent.
    credentials.reportRejectedToken(QStringLiteral("gho_current"));
    runMainThreadQueue();
    EXPECT_EQ(notifications.posted(), QStringList{gitHubAuthDidChange}) << "nothing is posted twice";
}

TEST_F(GitHubAuthTest, TheMainThreadStepsSetAndClearTheFlagsAndAnnounceTheChange)
{
    GitHubAuth::markSignInRequested();
    EXPECT_TRUE(GitHubAuth::signInRequested());
    // The queue has not been run at this point, so these two notifications were posted during the
    // call itself.
    EXPECT_EQ(notifications.posted(), (QStringList{gitHubAuthDidChange, gitHubDidRequestSignIn}))
        << "both posted at once, change first";

    // The flag is written straight to the defaults so that withdrawing has something it could
    // wrongly clear. Without it the check that the flag is kept would prove nothing.
    defaults->setValue(GitHubAuth::requiresReauthenticationKey, true);
    notifications.clear();
    GitHubAuth::withdrawSignInRequest();
    EXPECT_FALSE(GitHubAuth::signInRequested());
    EXPECT_TRUE(GitHubAuth::requiresReauthentication()) << "withdrawing keeps the reauthentication flag";
    EXPECT_TRUE(notifications.posted().isEmpty()) << "the change is announced from a queued block";
    runMainThreadQueue();
    EXPECT_EQ(notifications.posted(), QStringList{gitHubAuthDidChange});

    // The request was withdrawn above, so it is set again. That way both keys exist before the
    // call that has to remove them.
    defaults->setValue(GitHubAuth::signInRequestedKey, true);
    notifications.clear();
    GitHubAuth::clearSignInFlags();
    runMainThreadQueue();
    // Checks that the key is gone, which is stricter than reading it as false.
    EXPECT_FALSE(defaults->contains(GitHubAuth::requiresReauthenticationKey));
    EXPECT_FALSE(defaults->contains(GitHubAuth::signInRequestedKey));
    EXPECT_EQ(notifications.posted(), QStringList{gitHubAuthDidChange});
}

TEST(GitHubAuthNeedsSignInTest, OnlyAMissingOrRejectedSignInNeedsOne)
{
    // Builds the API error as it would arise from a response with the given status, so the cases
    // below differ in the status alone.
    const auto answered = [](int status) {
        return GitHubAPIError::fromResponse(HttpResponse{.status = status, .headers = {}, .url = {}, .body = {}},
                                            QStringLiteral("the pull request"), std::nullopt);
    };
    EXPECT_TRUE(GitHubAuth::needsSignIn(answered(401)));
    EXPECT_TRUE(GitHubAuth::needsSignIn(GitHubAPIError::notSignedIn())) << "no status, signed out";
    // A 403 or 404 means the request was answered but not allowed or not found. Signing in again
    // is asked for on 401 and not on these.
    EXPECT_FALSE(GitHubAuth::needsSignIn(answered(403)));
    EXPECT_FALSE(GitHubAuth::needsSignIn(answered(404)));

    EXPECT_TRUE(GitHubAuth::needsSignIn(GitError::signInRequired()));
    EXPECT_TRUE(GitHubAuth::needsSignIn(GitError::credentialsRejected()));
    EXPECT_FALSE(GitHubAuth::needsSignIn(GitError::refused(QStringLiteral("No."))));
    EXPECT_FALSE(GitHubAuth::needsSignIn(GitError::notARepository()));
    // An exception that is neither a GitHub nor a git error must not lead to a sign-in prompt.
    EXPECT_FALSE(GitHubAuth::needsSignIn(std::runtime_error("other")));
}
