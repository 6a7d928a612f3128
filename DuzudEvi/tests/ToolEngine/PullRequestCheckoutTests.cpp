#include "PullRequestActionTesting.h"

#include "Git/GitRemoteTesting.h"

using namespace pullrequesttesting;
using gittesting::git;
using gittesting::revParse;

namespace {

const QString checkoutPullPath = QStringLiteral("/repos/octo/repo/pulls/12");

// A repository on main with a local bare "origin" standing in for octo/repo,
// both inside the test's folder.
class PullRequestCheckout : public PullRequestActionTest {
protected:
    void SetUp() override
    {
        PullRequestActionTest::SetUp();
        git(repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), bare});
        git(repository, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"),
                         QStringLiteral("main")});
    }

    QString commitFile(const QString& file)
    {
        folder.writeFile(QStringLiteral("repo/") + file, file.toUtf8());
        gittesting::commitAll(repository, file);
        return revParse(repository, QStringLiteral("HEAD"));
    }

    void servePullRequest(const QString& headRef, const QString& headSHA, const char* headRepository,
                          const char* extra = "{}")
    {
        Json pullRequest = Json::parse(R"({"number":12,"state":"open"})");
        pullRequest["head"] = Json::object();
        pullRequest["head"]["ref"] = headRef.toStdString();
        pullRequest["head"]["sha"] = headSHA.toStdString();
        pullRequest["head"]["repo"] =
            headRepository ? Json::parse(std::string(R"({"full_name":")") + headRepository + "\"}") : Json();
        pullRequest.update(Json::parse(extra));
        server->json("GET", checkoutPullPath, QByteArray::fromStdString(pullRequest.dump()));
    }

    QCoro::Task<QString> checkout(QStringList writableFolders = {})
    {
        GitRemoteLimits limits;
        limits.writableFolders = writableFolders.isEmpty() ? QStringList{folder.path()} : writableFolders;
        return VidivToolManager::checkoutPullRequest(12, target, repository, limits, preflight());
    }

    QString currentBranch() const
    {
        return git(repository, {QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed();
    }

    testsupport::TemporaryFolder folder;
    QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    QString bare = gittesting::bareRepository(folder, QStringLiteral("remote.git"));
};

} // namespace

TEST_F(PullRequestCheckout, APullRequestOfTheRepositoryIsCheckedOutAsItsOwnBranch)
{
    git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("feature")});
    const QString head = commitFile(QStringLiteral("feature.txt"));
    git(repository, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("feature")});
    git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
    git(repository, {QStringLiteral("branch"), QStringLiteral("-q"), QStringLiteral("-D"), QStringLiteral("feature")});
    servePullRequest(QStringLiteral("feature"), head, "octo/repo", R"({"merged":true,"state":"closed"})");

    const QStringList lines = answerOf(checkout()).split(u'\n');

    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Checked out pull request #12 (feature), whose head on GitHub is ") + head.left(7)
                            + QStringLiteral(". Switched to a new branch 'feature' tracking 'origin/feature'. It is merged."));
    EXPECT_EQ(lines[1], QStringLiteral("Commits pushed to feature update the pull request."));
    EXPECT_EQ(currentBranch(), QStringLiteral("feature"));
    EXPECT_EQ(revParse(repository, QStringLiteral("HEAD")), head);
}

TEST_F(PullRequestCheckout, SaysHowTheLocalBranchDiffersFromThePullRequest)
{
    git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("feature")});
    const QString first = commitFile(QStringLiteral("a.txt"));
    commitFile(QStringLiteral("b.txt"));
    const QString head = commitFile(QStringLiteral("c.txt"));
    git(repository, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"),
                     QStringLiteral("feature")});
    git(repository, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), first});
    commitFile(QStringLiteral("local.txt"));
    git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
    servePullRequest(QStringLiteral("feature"), head, "octo/repo", R"({"draft":true})");

    const QStringList lines = answerOf(checkout()).split(u'\n');

    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Checked out pull request #12 (feature), whose head on GitHub is ") + head.left(7)
                            + QStringLiteral(". Switched to branch 'feature'."))
        << "an open draft carries no state note";
    EXPECT_EQ(lines[1], QStringLiteral("The local feature is 2 commits behind the pull request; git_pull brings it up to date."));
    EXPECT_EQ(lines[2], QStringLiteral("The local feature has 1 commit the pull request does not."));
    EXPECT_EQ(lines[3], QStringLiteral("Commits pushed to feature update the pull request."));
}

TEST_F(PullRequestCheckout, AForkPullRequestComesThroughItsPullRefAsPrNumberWhichLaterCallsReuse)
{
    git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("contribution")});
    const QString firstHead = commitFile(QStringLiteral("fork.txt"));
    git(repository, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"),
                     QStringLiteral("HEAD:refs/pull/12/head")});
    git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
    git(repository, {QStringLiteral("branch"), QStringLiteral("-q"), QStringLiteral("-D"), QStringLiteral("contribution")});
    servePullRequest(QStringLiteral("contribution"), firstHead, nullptr);

    EXPECT_EQ(answerOf(checkout()),
              QStringLiteral("Checked out pull request #12 as the local branch pr-12 at ") + firstHead.left(7)
                  + QStringLiteral(".\nIt comes from a fork that has since been deleted, so pushing from here does not "
                                   "update the pull request; suggest changes in review comments instead."));
    EXPECT_EQ(currentBranch(), QStringLiteral("pr-12"));
    EXPECT_EQ(revParse(repository, QStringLiteral("HEAD")), firstHead);

    git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("newer"), firstHead});
    const QString newerHead = commitFile(QStringLiteral("newer.txt"));
    git(repository, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("origin"),
                     QStringLiteral("HEAD:refs/pull/12/head")});
    git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
    // Only the owner's letter case differs from the target: still another repository.
    servePullRequest(QStringLiteral("feature"), newerHead, "Octo/repo", R"({"state":"closed"})");

    const QStringList lines = answerOf(checkout()).split(u'\n');

    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Switched to the existing local branch pr-12 for #12. Switched to branch 'pr-12'. It "
                                       "was not updated: the pull request's latest commits are at origin/pr/12 (git_merge "
                                       "origin/pr/12 brings them in)."));
    EXPECT_EQ(lines[1], QStringLiteral("It comes from Octo/repo, so pushing from here does not update the pull request; "
                                       "suggest changes in review comments instead. It is closed."));
    EXPECT_EQ(currentBranch(), QStringLiteral("pr-12"));
    EXPECT_EQ(revParse(repository, QStringLiteral("HEAD")), firstHead);
    EXPECT_EQ(revParse(repository, QStringLiteral("origin/pr/12")), newerHead);
}

TEST_F(PullRequestCheckout, AFailedFetchOrSwitchIsWordedForTheModel)
{
    servePullRequest(QStringLiteral("feature"), QStringLiteral("abc"), "octo/repo");
    EXPECT_EQ(refusalOf(checkout({folder.path() + QStringLiteral("/elsewhere")})),
              QStringLiteral("Could not fetch origin to check out #12: The remote address ") + bare
                  + QStringLiteral(" is a folder outside the folders this chat may write. A local remote must lie inside "
                                   "them; otherwise use a network address."));

    servePullRequest(QStringLiteral("nowhere"), QStringLiteral("abc"), "octo/repo");
    EXPECT_EQ(refusalOf(checkout()),
              QStringLiteral("Could not switch to nowhere, the branch of #12: No local or remote branch named 'nowhere'. If "
                             "uncommitted changes are in the way, commit them first, or ask the user what to do with them."));
    EXPECT_EQ(currentBranch(), QStringLiteral("main"));
}
