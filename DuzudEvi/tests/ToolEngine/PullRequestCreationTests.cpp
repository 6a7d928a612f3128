/*
 * Drives createPullRequest with real git repositories on disk and a fake GitHub server for the API
 * side. The fixture builds a working repository whose origin is a bare repository beside it; tests
 * then shape branches and commits, script the server's replies and call create. The call works
 * from the checked-out branch, settles the base, pushes when the remote lacks the work, and then
 * posts the pull request. Outcomes are checked in three places: the answer text, the recorded
 * requests and the commits found in the bare repository.
 */
#include "PullRequestActionTesting.h"

#include "Git/GitRemoteTesting.h"

using namespace pullrequesttesting;
using gittesting::git;
using gittesting::revParse;

namespace {

const QString createdRepositoryPath = QStringLiteral("/repos/octo/repo");
const QString createdPullsPath = QStringLiteral("/repos/octo/repo/pulls");

// A repository whose main is on a local bare "origin" standing in for
// octo/repo on GitHub, both inside the test's folder.
class PullRequestCreation : public PullRequestActionTest {
protected:
    // The base fixture goes first, then the remote, because the push names origin. With -u, main
    // tracks origin/main, so the starting state is a branch that has nothing left to push.
    void SetUp() override
    {
        PullRequestActionTest::SetUp();
        git(repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), bare});
        git(repository, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"),
                         QStringLiteral("main")});
    }

    // Leaves the new branch checked out with one commit on it and pushes nothing. That matters
    // because createPullRequest takes the current branch as the one to open from. The file name is
    // relative to the repository folder.
    void commitOnNewBranch(const QString& branch, const QString& file)
    {
        git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), branch});
        folder.writeFile(QStringLiteral("repo/") + file, "work\n");
        gittesting::commitAll(repository, QStringLiteral("Work on ") + file);
    }

    // An empty list stands for the whole test folder, which holds the bare remote and so permits
    // the push. A test that wants the push refused must therefore name some other folder; passing
    // an empty list cannot express "nothing is writable".
    QCoro::Task<QString> create(const char* call, QStringList writableFolders = {})
    {
        GitRemoteLimits limits;
        limits.writableFolders = writableFolders.isEmpty() ? QStringList{folder.path()} : writableFolders;
        return VidivToolManager::createPullRequest(arguments(call), target, repository, limits, preflight());
    }

    // Must stay declared before the two repositories: members are initialised in declaration
    // order, and both initialisers create their repository inside this folder.
    testsupport::TemporaryFolder folder;
    QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    QString bare = gittesting::bareRepository(folder, QStringLiteral("remote.git"));
};

} // namespace

TEST_F(PullRequestCreation, PushesABranchGitHubLacksFirstThenOpensThePullRequest)
{
    commitOnNewBranch(QStringLiteral("feature"), QStringLiteral("feature.txt"));
    // An uncommitted file brings out the last sentence of the answer but must not stop the pull
    // request or end up in it.
    folder.writeFile(QStringLiteral("repo/notes.txt"), "not committed\n");
    // The call below names no base, so the base comes from this default_branch.
    server->json("GET", createdRepositoryPath, R"({"default_branch":"main"})");
    server->json("POST", createdPullsPath, R"({"number":5,"html_url":"https://github.com/octo/repo/pull/5","draft":true})", 201);

    const QString answer = answerOf(create(R"({"title":" Add feature ","body":"","draft":true})"));

    EXPECT_EQ(answer, QStringLiteral("Opened pull request #5 in octo/repo: Add feature\n"
                                     "https://github.com/octo/repo/pull/5\n"
                                     "feature \u2192 main (draft)\n"
                                     "Pushed feature to origin first.\n"
                                     "There are uncommitted changes; they are not part of the pull request until "
                                     "committed and pushed."));
    // Equal commits on both sides show that the branch really reached the remote, not just that
    // the answer claims it.
    EXPECT_EQ(revParse(bare, QStringLiteral("feature")), revParse(repository, QStringLiteral("feature")));
    // The push also has to set the upstream, so that later work on feature already knows its
    // remote branch.
    EXPECT_EQ(git(repository, {QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("feature@{upstream}")})
                  .trimmed(),
              QStringLiteral("origin/feature"));
    ASSERT_EQ(sent("POST", createdPullsPath).size(), 1);
    // Compared byte for byte, with the keys in alphabetical order. The title is trimmed, while an
    // empty body given as a string is sent as it is.
    EXPECT_EQ(sent("POST", createdPullsPath)[0].body,
              R"({"base":"main","body":"","draft":true,"head":"feature","title":"Add feature"})");
}

TEST_F(PullRequestCreation, ABranchTrackedOnGitHubWithNothingAheadIsNotPushedAndOpensFromItsUpstreamsName)
{
    // Builds a branch that is behind but not ahead. Commits "one" and "two" go to origin as
    // feature, then work is created to track origin/feature and reset by one commit. It now ends
    // at "one", with zero commits ahead and one behind, so there is nothing to push.
    commitOnNewBranch(QStringLiteral("feature"), QStringLiteral("one.txt"));
    folder.writeFile(QStringLiteral("repo/two.txt"), "two\n");
    gittesting::commitAll(repository, QStringLiteral("Two"));
    git(repository, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("feature")});
    git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("work"),
                     QStringLiteral("--track"), QStringLiteral("origin/feature")});
    git(repository, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("HEAD~1")});
    const QString remoteFeature = revParse(bare, QStringLiteral("feature"));
    // No default_branch is offered here; the call gets by without it because it names develop as
    // its base.
    server->json("GET", createdRepositoryPath, R"({})");
    server->json("POST", createdPullsPath, R"({"number":6})", 201);

    // Values of the wrong type are dropped, not converted: the string "true" does not make a
    // draft, and the number 7 does not become a body. Without html_url in the reply, the address
    // line is left out of the answer as well.
    EXPECT_EQ(answerOf(create(R"({"title":"T","draft":"true","base":"develop","body":7})")),
              QStringLiteral("Opened pull request #6 in octo/repo: T\nfeature \u2192 develop"));
    // The head is feature, the name on GitHub, and not work, which exists locally alone.
    EXPECT_EQ(sent("POST", createdPullsPath)[0].body, R"({"base":"develop","head":"feature","title":"T"})");
    EXPECT_EQ(revParse(bare, QStringLiteral("feature")), remoteFeature);
}

TEST_F(PullRequestCreation, RefusesWithoutATitleOnTheBaseBranchAndWhenThePushFails)
{
    // A title of spaces counts as missing, and this is decided before the server sees any request.
    EXPECT_EQ(refusalOf(create(R"({"title":"   "})")), QStringLiteral("create needs a title: a short summary of the change."));
    EXPECT_TRUE(server->requests().isEmpty());

    // With a null default_branch and no base in the call, the base still comes out as main, which
    // is also the branch checked out at this point.
    server->json("GET", createdRepositoryPath, R"({"default_branch":null})");
    EXPECT_EQ(refusalOf(create(R"({"title":"T"})")),
              QStringLiteral("The current branch is main, which is the base the pull request would merge into. Create a "
                             "branch for the work (git_branch create), commit on it, then open the pull request."));

    // Moving to a new branch gets past the refusal above, so the next call reaches the push.
    commitOnNewBranch(QStringLiteral("feature"), QStringLiteral("feature.txt"));
    // The bare remote lies beside "elsewhere", not inside it, so the push is refused and its
    // reason is built into the answer.
    EXPECT_EQ(refusalOf(create(R"({"title":"T"})", {folder.path() + QStringLiteral("/elsewhere")})),
              QStringLiteral("The branch feature could not be pushed to origin first, so no pull request was opened. The "
                             "remote address ") + bare + QStringLiteral(" is a folder outside the folders this chat may "
                             "write. A local remote must lie inside them; otherwise use a network address."));
    EXPECT_TRUE(sent("POST", createdPullsPath).isEmpty());
    // revParse throws for a name it cannot resolve, which shows that feature never arrived in the
    // remote.
    EXPECT_THROW(revParse(bare, QStringLiteral("feature")), std::exception);
}

TEST_F(PullRequestCreation, AnExistingPullRequestIsLookedUpAndNamed)
{
    // The plus sign is deliberate input for the query check below: unescaped in a query, it could
    // be read as a space. Pushing with -u beforehand leaves create nothing to push.
    commitOnNewBranch(QStringLiteral("fix+1"), QStringLiteral("fix.txt"));
    git(repository, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"), QStringLiteral("fix+1")});
    server->json("GET", createdRepositoryPath, R"({"default_branch":"main"})");
    // The capitals show that GitHub's wording is matched without regard to case. The refusal leads
    // to a GET on the same path, which has its own reply because routes are kept apart by method.
    server->json("POST", createdPullsPath, R"({"message":"A pull request ALREADY EXISTS for octo:fix+1."})", 422);
    server->json("GET", createdPullsPath, R"([{"number":9,"title":"Fix it","html_url":"https://github.com/octo/repo/pull/9"}])");

    EXPECT_EQ(refusalOf(create(R"({"title":"Fix"})")),
              QStringLiteral("A pull request from fix+1 already exists: #9 Fix it https://github.com/octo/repo/pull/9. Commits "
                             "pushed to fix+1 update it; use action update to change its title or description."));
    ASSERT_EQ(sent("GET", createdPullsPath).size(), 1);
    // The lookup filters by owner and branch: octo:fix+1 becomes octo%3Afix%2B1.
    EXPECT_EQ(sent("GET", createdPullsPath)[0].target, "/repos/octo/repo/pulls?head=octo%3Afix%2B1&state=open");
}

TEST_F(PullRequestCreation, GitHubsRefusalsToOpenAreWorded)
{
    // The message is pasted into the JSON text without escaping, so it must not contain a bare
    // quote or backslash.
    auto refusedWith = [this](const char* message) {
        HttpResponse response;
        response.status = 422;
        response.body = QByteArray(R"({"message":")") + message + "\"}";
        return GitHubAPIError::fromResponse(response, QStringLiteral("a pull request"), owner);
    };
    // Calls createRefusalText directly, without a repository or a POST. The server matters just
    // for the "already exists" messages, which trigger a lookup.
    auto refusal = [this, &refusedWith](const char* message) {
        return answerOf(VidivToolManager::createRefusalText(refusedWith(message), QStringLiteral("feature"),
                                                            QStringLiteral("main"), owner, name));
    };
    const QString fallback = QStringLiteral("A pull request from feature into main already exists. Use action list to find it.");

    EXPECT_EQ(refusal("No commits between main and feature"),
              QStringLiteral("feature has no commits that main does not have, so there is nothing for a pull request. "
                             "Commit the changes and push them first."));
    EXPECT_EQ(refusal("Draft pull requests are not supported in this repository."),
              QStringLiteral("octo/repo does not allow draft pull requests (drafts need a paid plan for private "
                             "repositories). Open it without draft."));
    EXPECT_EQ(refusal("Validation Failed; base field is invalid"),
              QStringLiteral("main is not a branch on GitHub in octo/repo, so it cannot be the base. Leave base out to use "
                             "the repository's default branch. GitHub said: \"Validation Failed; base field is invalid\"."));
    EXPECT_EQ(refusal("Validation Failed; head field is invalid"),
              QStringLiteral("GitHub does not have the branch feature in octo/repo. Push it first. GitHub said: "
                             "\"Validation Failed; head field is invalid\"."));
    // A message that matches none of the known wordings falls back to the error's own description.
    EXPECT_EQ(refusal("Validation Failed"), refusedWith("Validation Failed").description());

    // The lookup can fail in three ways: an entry whose number is a string, an empty list, and a
    // server error. None of them may hide the original refusal, so all three give the general
    // sentence that points to action list.
    server->json("GET", createdPullsPath, R"([{"number":"9"}])");
    EXPECT_EQ(refusal("A pull request already exists"), fallback);
    server->json("GET", createdPullsPath, R"([])");
    EXPECT_EQ(refusal("A pull request already exists"), fallback);
    server->json("GET", createdPullsPath, R"({"message":"Server Error"})", 500);
    EXPECT_EQ(refusal("A pull request already exists"), fallback);
}

TEST_F(PullRequestCreation, ADetachedHeadIsRefusedBeforeGitHubIsAsked)
{
    // The full hash is kept so that its first seven characters can be expected in the refusal.
    // Having no branch is noticed from the local repository, hence no request at all.
    const QString commit = revParse(repository, QStringLiteral("HEAD"));
    git(repository, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("--detach"), commit});

    EXPECT_EQ(refusalOf(create(R"({"title":"T"})")),
              QStringLiteral("HEAD is detached at ") + commit.left(7)
                  + QStringLiteral(", not on a branch. Switch to a branch (git_branch), or pass number."));
    EXPECT_TRUE(server->requests().isEmpty());
}
