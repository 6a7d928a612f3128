/*
 * Checks that the commit identity and the token come from the sign-in currently installed in
 * GitManager, falling back to a default name when nobody is signed in. The installed sign-in is
 * process-wide state, so the fixture's teardown keeps one test's sign-in from reaching the next.
 */
#include "Git/GitManagerIdentity.h"
#include "GitRemoteTesting.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::qs;

namespace {

// Puts the process-wide sign-in back as it was, whatever the test did.
class CommitIdentityTest : public ::testing::Test {
protected:
    void TearDown() override { GitManager::useGitHubCredentials(nullptr); }
};

} // namespace

TEST_F(CommitIdentityTest, FollowsTheSignInWithoutARestart)
{
    EXPECT_EQ(GitManager::commitIdentity(), (CommitIdentity{qs("Tarnwick"), GitManager::defaultAuthorEmail()}));
    EXPECT_TRUE(GitManager::defaultAuthorEmail().contains(u'@'));

    auto credentials = std::make_shared<gittesting::FakeGitHubCredentials>();
    GitManager::useGitHubCredentials(credentials);
    EXPECT_EQ(GitManager::commitIdentity().name, qs("Tarnwick")) << "an installed sign-in with nobody signed in";

    // Changed after installation: the new values can show up because GitManager reads through the
    // shared object instead of keeping what it saw at first.
    credentials->signedInAccount = CommitIdentity{qs("Ada Lovelace"), qs("42+ada@users.noreply.github.com")};
    credentials->storedToken = qs("gho_token");
    EXPECT_EQ(GitManager::commitIdentity(), *credentials->signedInAccount);
    EXPECT_EQ(GitManager::gitHubToken(), qs("gho_token"));

    GitManager::useGitHubCredentials(nullptr);
    EXPECT_EQ(GitManager::gitHubToken(), std::nullopt);
    EXPECT_EQ(GitManager::commitIdentity().name, qs("Tarnwick"));
}
