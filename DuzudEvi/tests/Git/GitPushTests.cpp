#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryPush.h"
#include "GitRemoteTesting.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::git;
using gittesting::revParse;
using testsupport::TemporaryFolder;

namespace {

// A repository on "main" with one commit, and an empty bare remote "origin",
// both inside the folder.
struct PushFixture {
    TemporaryFolder folder;
    QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    QString bare = gittesting::bareRepository(folder, QStringLiteral("remote.git"));

    PushFixture() { git(repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), bare}); }

    GitPushResult push(const std::optional<QString>& branch = std::nullopt,
                       const std::optional<QString>& remote = std::nullopt,
                       const std::optional<QString>& remoteBranch = std::nullopt) const
    {
        const GitRemoteAccess access = gittesting::accessInside(folder);
        return LibGit2Repository::push(repository, branch, remote, remoteBranch, access);
    }

    QString pushRefusal() const
    {
        return gittesting::gitRefusal([this] { push(); });
    }

    QString upstreamOf(const QString& branch) const
    {
        return git(repository, {QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"),
                                branch + QStringLiteral("@{upstream}")})
            .trimmed();
    }
};

} // namespace

TEST(GitPush, AFirstPushGoesToTheSameNameOnOriginAndSetsTheUpstream)
{
    PushFixture fixture;
    const GitPushResult first = fixture.push();
    EXPECT_EQ(first.remote, QStringLiteral("origin"));
    EXPECT_EQ(first.localBranch, QStringLiteral("main"));
    EXPECT_EQ(first.remoteBranch, QStringLiteral("main"));
    EXPECT_EQ(first.oldSHA, std::nullopt);
    EXPECT_EQ(first.newSHA, revParse(fixture.repository, QStringLiteral("main")).left(7));
    EXPECT_EQ(first.upstreamSet, QStringLiteral("origin/main"));
    EXPECT_EQ(revParse(fixture.bare, QStringLiteral("main")), revParse(fixture.repository, QStringLiteral("main")));
    EXPECT_EQ(fixture.upstreamOf(QStringLiteral("main")), QStringLiteral("origin/main"));

    fixture.folder.writeFile(QStringLiteral("repo/next.txt"), "next\n");
    gittesting::commitAll(fixture.repository, QStringLiteral("Next"));
    const GitPushResult second = fixture.push();
    EXPECT_EQ(second.oldSHA, first.newSHA);
    EXPECT_EQ(second.upstreamSet, std::nullopt) << "an existing upstream is left alone";
    EXPECT_EQ(revParse(fixture.bare, QStringLiteral("main")), revParse(fixture.repository, QStringLiteral("main")));
}

TEST(GitPush, AnUpstreamOnAnotherRemoteDoesNotChooseTheRemoteBranch)
{
    PushFixture fixture;
    const QString other = gittesting::bareRepository(fixture.folder, QStringLiteral("other.git"));
    git(fixture.repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("upstream"), other});
    fixture.push(QStringLiteral("main"), QStringLiteral("upstream"));
    git(fixture.repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("topic"),
                             QStringLiteral("--track"), QStringLiteral("upstream/main")});
    ASSERT_EQ(fixture.upstreamOf(QStringLiteral("topic")), QStringLiteral("upstream/main"));

    const GitPushResult pushed = fixture.push(std::nullopt, QStringLiteral("origin"));
    EXPECT_EQ(pushed.localBranch, QStringLiteral("topic"));
    EXPECT_EQ(pushed.remoteBranch, QStringLiteral("topic"));
    EXPECT_EQ(pushed.upstreamSet, std::nullopt);
    EXPECT_EQ(revParse(fixture.bare, QStringLiteral("topic")), revParse(fixture.repository, QStringLiteral("topic")));
    EXPECT_EQ(fixture.upstreamOf(QStringLiteral("topic")), QStringLiteral("upstream/main"));

    EXPECT_EQ(LibGit2Repository::withRepository(fixture.repository, [](git_repository* handle) {
                  return LibGit2Repository::upstream(handle, QStringLiteral("topic"));
              }),
              (LibGit2Repository::UpstreamBranch{QStringLiteral("upstream"), QStringLiteral("main")}));
}

TEST(GitPush, ARemoteThatMovedAheadIsNeverForced)
{
    PushFixture fixture;
    fixture.push();
    const QString other = fixture.folder.filePath(QStringLiteral("other"));
    testsupport::runGit({QStringLiteral("clone"), QStringLiteral("-q"), fixture.bare, other});
    fixture.folder.writeFile(QStringLiteral("other/theirs.txt"), "theirs\n");
    gittesting::commitAll(other, QStringLiteral("Theirs"));
    git(other, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
    const QString remoteTip = revParse(fixture.bare, QStringLiteral("main"));

    fixture.folder.writeFile(QStringLiteral("repo/mine.txt"), "mine\n");
    gittesting::commitAll(fixture.repository, QStringLiteral("Mine"));
    EXPECT_EQ(fixture.pushRefusal(),
              QStringLiteral("origin/main has commits this branch does not. Pull first; this tool never force-pushes."));
    EXPECT_EQ(revParse(fixture.bare, QStringLiteral("main")), remoteTip);
}

TEST(GitPush, NothingIsSentWithoutABranchWithCommits)
{
    PushFixture fixture;
    const QString nothingToPush = QStringLiteral("HEAD is not on a branch with commits, so there is nothing to push.");
    EXPECT_EQ(gittesting::gitRefusal([&] { fixture.push(QStringLiteral("nowhere")); }),
              QStringLiteral("There is no local branch named 'nowhere'."));

    git(fixture.repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("--detach")});
    EXPECT_EQ(fixture.pushRefusal(), nothingToPush);

    const QString empty = testsupport::initRepository(fixture.folder, QStringLiteral("empty"));
    git(empty, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), fixture.bare});
    EXPECT_EQ(gittesting::gitRefusal([&] {
                  LibGit2Repository::push(empty, std::nullopt, std::nullopt, std::nullopt, gittesting::accessInside(fixture.folder));
              }),
              nothingToPush);
    EXPECT_TRUE(git(fixture.bare, {QStringLiteral("branch")}).trimmed().isEmpty());
}

TEST(GitPush, RefusesLocalRemotesOutsideTheWritableFoldersAndCancelledCalls)
{
    PushFixture fixture;
    TemporaryFolder elsewhere;
    const QString outside = gittesting::bareRepository(elsewhere, QStringLiteral("outside.git"));
    git(fixture.repository, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("--push"),
                             QStringLiteral("origin"), outside});
    EXPECT_TRUE(fixture.pushRefusal().contains(QStringLiteral("outside the folders this chat may write")));
    EXPECT_TRUE(git(outside, {QStringLiteral("branch")}).trimmed().isEmpty());

    git(fixture.repository, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("--push"),
                             QStringLiteral("origin"), fixture.bare});
    GitRemoteAccess cancelled = gittesting::accessInside(fixture.folder);
    cancelled.cancellation.cancel();
    EXPECT_THROW(LibGit2Repository::push(fixture.repository, std::nullopt, std::nullopt, std::nullopt, cancelled),
                 CancelledError);
    EXPECT_TRUE(git(fixture.bare, {QStringLiteral("branch")}).trimmed().isEmpty());
}

TEST(GitPush, AnAddressRewrittenForPushesToAFolderOutsideIsRefused)
{
    PushFixture fixture;
    TemporaryFolder elsewhere;
    const QString outside = gittesting::bareRepository(elsewhere, QStringLiteral("outside.git"));
    git(fixture.repository, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"),
                             QStringLiteral("https://example.com/outside.git")});
    git(fixture.repository, {QStringLiteral("config"),
                             QStringLiteral("url.") + elsewhere.path() + QStringLiteral("/.pushInsteadOf"),
                             QStringLiteral("https://example.com/")});

    EXPECT_TRUE(fixture.pushRefusal().contains(QStringLiteral("outside the folders this chat may write")))
        << qPrintable(fixture.pushRefusal());
    EXPECT_TRUE(git(outside, {QStringLiteral("branch")}).trimmed().isEmpty());
}

TEST(GitPush, AFileAddressInsideTheWritableFoldersIsPushedTo)
{
    PushFixture fixture;
    git(fixture.repository, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"),
                             QStringLiteral("file://") + fixture.bare});
    fixture.push();
    EXPECT_EQ(revParse(fixture.bare, QStringLiteral("main")), revParse(fixture.repository, QStringLiteral("main")));
}
