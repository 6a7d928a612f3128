/*
 * Checks three helpers of VidivToolManager directly, without a server: the cap on tool output, the
 * rules for owner names, and the demand for a signed-in account. Only the last needs any state, a
 * scoped sign-in whose token and account name are set one at a time.
 */
#include "FakeGitHubSignIn.h"
#include "Git/GitTesting.h"

#include "GitHub/GitHubAPIError.h"
#include "ToolEngine/VidivToolManager.h"

#include <gtest/gtest.h>

using duzudevi::GitHubAPIError;
using duzudevi::VidivToolManager;
using gittesting::qs;

namespace githubtoolchecks {

// The marker comes on top of the 60000 characters and is not counted among them.
const QString cutMarker = QStringLiteral("\n... output cut at 60000 characters.");

QString repeated(const QString& character, qsizetype count)
{
    QString text;
    text.reserve(character.size() * count);
    for (qsizetype index = 0; index < count; ++index)
        text += character;
    return text;
}

} // namespace githubtoolchecks

using githubtoolchecks::cutMarker;
using githubtoolchecks::repeated;

TEST(GitHubToolOutputCap, CutsAfterSixtyThousandCharactersAsAPersonCountsThem)
{
    // One, two and two UTF-16 units, the last being a letter with a combining accent. Each counts
    // as one character, so 60000 of the second are 120000 units and must still pass uncut.
    for (const QString& character : {qs("a"), qs("👍"), qs("e\u0301")}) {
        const QString exactly = repeated(character, 60000);
        EXPECT_EQ(VidivToolManager::capToolOutput(exactly), exactly) << qPrintable(character);
        // A single character more brings the cut, which must not fall inside a surrogate pair or
        // between a letter and its accent.
        EXPECT_EQ(VidivToolManager::capToolOutput(exactly + character), exactly + cutMarker) << qPrintable(character);
    }
    EXPECT_EQ(VidivToolManager::capToolOutput(QString()), QString());
}

TEST(GitHubOwnerNames, OnlyOneToThirtyNineASCIILettersDigitsAndDashesPass)
{
    // The last name has 19 * 2 + 1 = 39 characters, the longest allowed. Dashes at the ends or in
    // a row are accepted.
    for (const QString& name : {qs("my-org"), qs("A1"), qs("-a--b-"), repeated(qs("a1"), 19) + qs("z")})
        EXPECT_TRUE(VidivToolManager::isValidOwnerName(name)) << qPrintable(name);
    // Covers both sides of the length limit, with 0 and 40, and letters outside ASCII, including a
    // full-width a that looks like the plain one.
    for (const QString& name : {QString(), repeated(qs("a"), 40), qs("acme corp"), qs("acme_corp"), qs("müller"),
                                qs("@acme"), qs("acme/x"), qs("ａcme")})
        EXPECT_FALSE(VidivToolManager::isValidOwnerName(name)) << qPrintable(name);

    EXPECT_EQ(VidivToolManager::ownerWithoutAt(qs("@acme")), qs("acme"));
    // Only one @ is removed, so the name still fails the check above instead of being quietly
    // repaired.
    EXPECT_EQ(VidivToolManager::ownerWithoutAt(qs("@@acme")), qs("@acme"));
    EXPECT_EQ(VidivToolManager::ownerWithoutAt(qs("acme")), qs("acme"));
}

TEST(GitHubSignedInLogin, NeedsBothATokenAndAnAccount)
{
    testsupport::ScopedGitHubSignIn signIn;
    // Gives the refusal, or nothing when the login was accepted; an exception of another type
    // would end the test.
    const auto refusalOf = [] {
        try {
            VidivToolManager::requireGitHubLogin();
        } catch (const GitHubAPIError& error) {
            return std::optional<GitHubAPIError>(error);
        }
        return std::optional<GitHubAPIError>();
    };

    // An account name alone comes first, before any token is set, then a token alone.
    signIn->setAccountLogin(qs("octo"));
    const std::optional<GitHubAPIError> withoutToken = refusalOf();
    signIn->setToken(qs("gho_test"));
    signIn->setAccountLogin(std::nullopt);
    const std::optional<GitHubAPIError> withoutAccount = refusalOf();
    signIn->setAccountLogin(qs("octo"));

    EXPECT_EQ(VidivToolManager::requireGitHubLogin(), qs("octo"));
    for (const auto& refusal : {withoutToken, withoutAccount}) {
        ASSERT_TRUE(refusal);
        EXPECT_TRUE(refusal->isSignedOut());
        // The refusal arises in the app, so there is no status, message or scope list from GitHub
        // to report.
        EXPECT_EQ(refusal->status(), std::nullopt);
        EXPECT_EQ(refusal->githubMessage(), QString());
        EXPECT_EQ(refusal->grantedScopes(), std::nullopt);
        EXPECT_EQ(refusal->description(), qs("The app is not signed in to GitHub. Tell the user to sign in with GitHub "
                                             "in the app's settings; do not ask them for a token or password."));
    }
}
