#include "../Git/GitTesting.h"
#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "RunTask.h"

#include "Git/GitManagerReads.h"
#include "Json/JsonText.h"
#include "ToolEngine/GitHubToolError.h"
#include "ToolEngine/VidivToolManager.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::commitAll;
using gittesting::git;
using gittesting::qs;

namespace {

// A repository on "main" pushed to a bare "origin", as a clone of a GitHub
// repository would be.
class ChecksTargetRepository : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::runGit({qs("init"), qs("-q"), qs("--bare"), qs("-b"), qs("main"), remote});
        git(repository, {qs("remote"), qs("add"), qs("origin"), remote});
        git(repository, {qs("push"), qs("-q"), qs("-u"), qs("origin"), qs("main")});
    }

    QString revision(const QString& name) { return git(repository, {qs("rev-parse"), name}).trimmed(); }

    ChecksCommit target(const Json& parameters)
    {
        const PullRequestTarget shop{GitHubRepository{qs("acme"), qs("shop")}, qs("origin")};
        return testsupport::runTask(VidivToolManager::checksTarget(parameters, shop, repository));
    }

    ChecksCommit ofBranch(const QString& branch)
    {
        const GitStatus status = testsupport::runTask(GitManager::status(repository));
        return testsupport::runTask(VidivToolManager::checksTargetOfBranch(branch, status, repository));
    }

    QString refusalOfRef(const QString& ref, const QString& folder)
    {
        try {
            testsupport::runTask(VidivToolManager::checksTargetOfRef(ref, qs("origin"), folder));
        } catch (const GitHubToolError& error) {
            return error.description();
        }
        ADD_FAILURE() << "no GitHubToolError";
        return {};
    }

    testsupport::TemporaryFolder folder;
    QString repository = gittesting::repositoryWithCommit(folder, qs("work"));
    QString remote = folder.filePath(qs("origin.git"));
};

} // namespace

TEST_F(ChecksTargetRepository, ABranchAheadOfItsUpstreamShowsTheLastPushedCommitWithANote)
{
    const QString pushed = revision(qs("HEAD"));
    commitAll(repository, qs("Second"));
    EXPECT_EQ(ofBranch(qs("main")),
              (ChecksCommit{pushed, qs("main"),
                            {qs("main has 1 local commit that are not pushed; these checks are for the last pushed commit.")}}));

    commitAll(repository, qs("Third"));
    commitAll(repository, qs("Fourth"));
    EXPECT_EQ(ofBranch(qs("main")).notes,
              QStringList{qs("main has 3 local commits that are not pushed; these checks are for the last pushed commit.")});

    git(repository, {qs("push"), qs("-q")});
    EXPECT_EQ(ofBranch(qs("main")), (ChecksCommit{revision(qs("HEAD")), qs("main"), {}}));
}

TEST_F(ChecksTargetRepository, ABranchWithoutUpstreamHasNothingToCheck)
{
    git(repository, {qs("switch"), qs("-q"), qs("-c"), qs("feature")});
    try {
        ofBranch(qs("feature"));
        FAIL() << "no refusal";
    } catch (const GitHubToolError& error) {
        EXPECT_EQ(error.description(), "The branch feature is not on GitHub yet, so nothing has run for it. It has to be "
                                       "pushed first (only if the user wants that).");
    }
}

TEST_F(ChecksTargetRepository, ARefIsTriedLocallyThenOnTheRemoteAndKeepsItsName)
{
    git(repository, {qs("tag"), qs("v1")});
    commitAll(repository, qs("Second"));
    git(repository, {qs("push"), qs("-q"), qs("origin"), qs("main:release")});
    git(repository, {qs("fetch"), qs("-q"), qs("origin")});
    const QString released = revision(qs("origin/release"));

    const ChecksCommit release = testsupport::runTask(VidivToolManager::checksTargetOfRef(qs("release"), qs("origin"), repository));
    const ChecksCommit tag = testsupport::runTask(VidivToolManager::checksTargetOfRef(qs("v1"), qs("origin"), repository));

    EXPECT_EQ(release, (ChecksCommit{released, qs("release"), {}}));
    EXPECT_EQ(tag.sha, revision(qs("v1^{commit}")));
    const QString missing = "'nowhere' is not a branch, tag or commit in the local repository. If it is new on GitHub, "
                            "git_fetch first; or pass number for a pull request.";
    EXPECT_EQ(refusalOfRef(qs("nowhere"), repository), missing);
    EXPECT_EQ(refusalOfRef(qs("nowhere"), folder.makeFolder(qs("plain"))), missing);
}

TEST(GitHubChecksTarget, APullRequestMeansItsHeadCommit)
{
    const Json pullRequest = JsonText::parse(R"({"number":12,"head":{"sha":"abc123","ref":"feature"}})");
    EXPECT_EQ(VidivToolManager::checksTargetOfPullRequest(12, pullRequest),
              (ChecksCommit{qs("abc123"), qs("pull request #12"), {}}));
    for (const char* withoutHead : {R"({"head":{"sha":7}})", R"({"head":"abc"})", R"({})"}) {
        try {
            VidivToolManager::checksTargetOfPullRequest(12, JsonText::parse(withoutHead));
            ADD_FAILURE() << withoutHead;
        } catch (const GitHubToolError& error) {
            EXPECT_EQ(error.description(), "#12 has no head commit on GitHub.");
        }
    }
}

TEST_F(ChecksTargetRepository, TheCallMeansThePullRequestElseTheRefElseTheCurrentBranch)
{
    testsupport::ScopedGitHubSignIn signIn;
    signIn->setToken(qs("gho_test_token"));
    const auto server = testsupport::FakeGitHubServer::start();
    const testsupport::ScopedGitHubAPI api(*server);
    server->json("GET", qs("/repos/acme/shop/pulls/12"), R"({"number":12,"head":{"sha":"abc123","ref":"feature"}})");
    const QString pushed = revision(qs("HEAD"));
    git(repository, {qs("tag"), qs("v1")});
    commitAll(repository, qs("Second"));
    commitAll(repository, qs("Third"));

    EXPECT_EQ(target(JsonText::parse(R"({"number":12,"ref":"v1"})")),
              (ChecksCommit{qs("abc123"), qs("pull request #12"), {}}));
    EXPECT_EQ(target(JsonText::parse(R"({"ref":"  v1 "})")), (ChecksCommit{pushed, qs("v1"), {}}));
    EXPECT_EQ(target(JsonText::parse(R"({"ref":""})")),
              (ChecksCommit{pushed, qs("main"),
                            {qs("main has 2 local commits that are not pushed; these checks are for the last pushed "
                                "commit.")}}));
    EXPECT_EQ(server->requests().size(), 1);
}
