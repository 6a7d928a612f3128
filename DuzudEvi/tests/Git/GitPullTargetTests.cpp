#include "Git/LibGit2Error.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryMerge.h"
#include "Git/LibGit2RepositoryPullTarget.h"
#include "Git/LibGit2RepositoryRemoteAddress.h"
#include "GitRemoteTesting.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;
using gittesting::revParse;
using testsupport::TemporaryFolder;

namespace {

// A repository with branches main and dev, and a clone of it whose main
// tracks origin/main; a second remote "upstream" names the same repository.
class GitPullTarget : public ::testing::Test {
protected:
    GitPullTarget()
    {
        git(source, {qs("branch"), qs("dev")});
        clone = folder.filePath(qs("clone"));
        testsupport::runGit({qs("clone"), qs("-q"), source, clone});
        git(clone, {qs("remote"), qs("add"), qs("upstream"), source});
        git(clone, {qs("fetch"), qs("-q"), qs("upstream")});
    }

    void run(const QString& arguments) const { git(clone, arguments.split(u' ')); }

    // A new commit on main of the source, changing README.md.
    void commitInSource() const
    {
        folder.writeFile(qs("source/README.md"), "hello again\n");
        gittesting::commitAll(source, qs("More"));
    }

    LibGit2Repository::PullTarget pullTarget(const std::optional<QString>& remote,
                                             const std::optional<QString>& branch) const
    {
        return LibGit2Repository::pullTarget(clone, remote, branch, gittesting::accessInside(folder));
    }

    GitMergeResult mergeTracking(const LibGit2Repository::PullTarget& target) const
    {
        return LibGit2Repository::merge(clone, target.tracking, qs("Merge\n"),
                                        CommitIdentity{qs("Agent"), qs("agent@example.com")});
    }

    TemporaryFolder folder;
    QString source = gittesting::repositoryWithCommit(folder, qs("source"));
    QString clone;
};

} // namespace

TEST_F(GitPullTarget, TheCurrentBranchsUpstreamIsFetchedAndItsMergeBringsTheFiles)
{
    commitInSource();
    const QString before = revParse(clone, qs("origin/main")).left(7);
    const QString after = revParse(source, qs("main")).left(7);

    const LibGit2Repository::PullTarget target = pullTarget(std::nullopt, std::nullopt);
    EXPECT_EQ(target.localBranch, qs("main"));
    EXPECT_EQ(target.tracking, qs("origin/main"));
    EXPECT_EQ(target.remoteBranch, qs("main"));
    EXPECT_EQ(target.remoteURL, source);
    EXPECT_EQ(target.fetch.remote, qs("origin"));
    EXPECT_EQ(target.fetch.updates, (std::vector<GitRefUpdate>{{qs("origin/main"), before, after}}));

    EXPECT_TRUE(std::holds_alternative<GitMergeResult::FastForward>(mergeTracking(target).outcome));
    EXPECT_EQ(folder.readFile(qs("clone/README.md")), "hello again\n");
    EXPECT_EQ(revParse(clone, qs("main")), revParse(source, qs("main")));
    EXPECT_EQ(git(clone, {qs("status"), qs("--porcelain")}), QString());
}

TEST_F(GitPullTarget, TheRemoteAndBranchAreChosenAsGitChoosesThem)
{
    run(qs("branch --set-upstream-to=upstream/dev main"));
    struct Case {
        std::optional<QString> remote;
        std::optional<QString> branch;
        QString tracking;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, qs("upstream/dev")},
        {qs("origin"), std::nullopt, qs("origin/main")},
        {std::nullopt, qs("main"), qs("upstream/main")},
        {qs("origin"), qs("dev"), qs("origin/dev")},
    };
    for (const Case& choice : cases) {
        const LibGit2Repository::PullTarget target = pullTarget(choice.remote, choice.branch);
        EXPECT_EQ(target.tracking, choice.tracking);
        EXPECT_EQ(target.localBranch, qs("main"));
    }

    run(qs("switch -q -c dev --no-track origin/dev"));
    EXPECT_EQ(pullTarget(std::nullopt, std::nullopt).tracking, qs("origin/dev"))
        << "a branch without upstream pulls its own name from origin";
}

TEST_F(GitPullTarget, ADetachedHeadNeedsANamedBranchAndItsMergeMovesOnlyHead)
{
    commitInSource();
    run(qs("switch -q --detach main"));
    const QString trackedBefore = revParse(clone, qs("origin/main"));
    EXPECT_EQ(gittesting::gitRefusal([&] { pullTarget(std::nullopt, std::nullopt); }),
              qs("HEAD is detached; name the branch to pull."));
    EXPECT_EQ(revParse(clone, qs("origin/main")), trackedBefore) << "refused before any fetch";

    const LibGit2Repository::PullTarget target = pullTarget(std::nullopt, qs("main"));
    EXPECT_EQ(target.localBranch, std::nullopt);
    EXPECT_EQ(target.tracking, qs("origin/main"));
    EXPECT_TRUE(std::holds_alternative<GitMergeResult::FastForward>(mergeTracking(target).outcome));
    EXPECT_EQ(revParse(clone, qs("HEAD")), revParse(source, qs("main")));
    EXPECT_EQ(revParse(clone, qs("main")), trackedBefore);
    EXPECT_EQ(git(clone, {qs("rev-parse"), qs("--abbrev-ref"), qs("HEAD")}).trimmed(), qs("HEAD"));
}

TEST_F(GitPullTarget, ARemoteWithoutTheBranchIsNamedAfterTheFetch)
{
    commitInSource();
    EXPECT_EQ(gittesting::gitRefusal([&] { pullTarget(qs("upstream"), qs("nope")); }),
              qs("upstream has no branch 'nope'."));
    EXPECT_EQ(revParse(clone, qs("upstream/main")), revParse(source, qs("main")));
}

TEST_F(GitPullTarget, AnUnfinishedOperationRefusesThePull)
{
    folder.writeFile(qs("clone/README.md"), "mine\n");
    gittesting::commitAll(clone, qs("Mine"));
    commitInSource();
    run(qs("fetch -q origin"));
    EXPECT_THROW(run(qs("merge -q origin/main")), std::runtime_error);
    EXPECT_EQ(gittesting::gitRefusal([&] { pullTarget(std::nullopt, std::nullopt); }),
              qs("A merge is already in progress. Finish or abort it before pulling."));
}

TEST(GitPullTargetUnborn, AnEmptyRepositoryPullsIntoItsUnbornBranch)
{
    TemporaryFolder folder;
    const QString source = gittesting::repositoryWithCommit(folder, qs("source"));
    const QString empty = folder.makeFolder(qs("empty"));
    testsupport::runGit({qs("init"), qs("-q"), qs("-b"), qs("trunk"), empty});
    git(empty, {qs("remote"), qs("add"), qs("origin"), source});

    EXPECT_EQ(gittesting::gitRefusal([&] {
                  LibGit2Repository::pullTarget(empty, std::nullopt, std::nullopt, gittesting::accessInside(folder));
              }),
              qs("origin has no branch 'trunk'."));
    const LibGit2Repository::PullTarget target =
        LibGit2Repository::pullTarget(empty, std::nullopt, qs("main"), gittesting::accessInside(folder));
    EXPECT_EQ(target.localBranch, qs("trunk"));
    EXPECT_EQ(target.tracking, qs("origin/main"));
    const GitMergeResult result = LibGit2Repository::merge(empty, target.tracking, qs("Merge\n"),
                                                           CommitIdentity{qs("Agent"), qs("agent@example.com")});
    EXPECT_TRUE(std::holds_alternative<GitMergeResult::FastForward>(result.outcome));
    EXPECT_EQ(revParse(empty, qs("trunk")), revParse(source, qs("main")));
    EXPECT_EQ(folder.readFile(qs("empty/README.md")), "hello\n");
}

TEST_F(GitPullTarget, ARemotesURLIsReadAsConfigured)
{
    run(qs("remote add secret https://person:hunter2@example.com/repo.git"));
    run(qs("config remote.pushonly.pushurl https://example.com/push.git"));
    LibGit2Repository::withRepository(clone, [](git_repository* repository) {
        EXPECT_EQ(LibGit2Repository::remoteURL(repository, qs("secret")), qs("https://person:hunter2@example.com/repo.git"));
        EXPECT_EQ(LibGit2Repository::remoteURL(repository, qs("pushonly")), QString());
        try {
            LibGit2Repository::remoteURL(repository, qs("missing"));
            ADD_FAILURE() << "a missing remote has no URL";
        } catch (const LibGit2Error& error) {
            EXPECT_EQ(error.operation(), qs("remote_lookup"));
        }
    });
}
