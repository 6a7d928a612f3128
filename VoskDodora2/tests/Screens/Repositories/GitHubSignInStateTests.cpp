/*
 * Checks that refresh() brings the stored account and the reauthentication mark into the shared
 * state, signals nothing when nothing differs, and drops the account and both marks after a
 * sign-out.
 */
#include "Screens/Repositories/GitHubSignInState.h"

#include "InMemoryKeychainBackend.h"
#include "ScopedUserDefaults.h"

#include "GitHubAuth/GitHubAuth.h"
#include "GitHubAuth/GitHubSignIn.h"
#include "Keychain/KeychainManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace duzudevi;
using vosk::GitHubSignInState;

TEST(GitHubSignInState, RefreshReadsTheAccountAndItsMarksFromTheGitHubSignIn)
{
    testsupport::ScopedUserDefaults defaults;
    const auto keychain = std::make_shared<testsupport::InMemoryKeychainBackend>();
    const auto previousKeychain = KeychainManager::shared().setBackend(keychain);
    GitHubAuth::signOut();
    GitHubSignInState& state = GitHubSignInState::shared();
    EXPECT_EQ(&state, &GitHubSignInState::shared());
    state.refresh();
    // Attached after the first refresh, so signals from bringing the shared state in line with the
    // sign-out are not counted.
    QSignalSpy changes(&state, &GitHubSignInState::changed);

    const GitHubAccount account{.id = 7, .login = QStringLiteral("octo"), .name = std::nullopt};
    GitHubAuth::rememberSignIn(QStringLiteral("gho_token"), account);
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

    // The keychain manager is shared by the whole process, so the earlier backend goes back for
    // tests that run later.
    KeychainManager::shared().setBackend(previousKeychain);
}
