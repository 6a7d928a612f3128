/*
 * Checks the steps that come before a pull request action: resolving a remote to a GitHub
 * repository, reading the current branch, choosing the head branch's name, and getting a pull
 * request number from an argument or from that branch. Tests on the fixture run real git commands
 * in a temporary repository and answer GitHub reads from a fake server, whose recorded requests
 * show what was asked. runTask drives a coroutine to its end and lets its exception through, while
 * toolRefusalOf expects a GitHubToolError and returns its sentence. The two functions that need
 * neither git nor GitHub are tested with plain tables of cases.
 */
#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "PullRequestTesting.h"
#include "Git/GitTesting.h"
#include "RunTask.h"

#include "GitHub/GitHubAPIError.h"
#include "ToolEngine/GitHubToolError.h"
#include "ToolEngine/VidivToolManager.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using namespace std::chrono_literals;
using gittesting::git;
using gittesting::qs;
using pullrequesttesting::octoRepo;
using testsupport::FakeGitHubServer;
using pullrequesttesting::parsed;
using pullrequesttesting::toolRefusalOf;
using testsupport::runTask;

namespace {

// A repository with one commit on main, its remotes named in the test.
class PullRequestPreflightSteps : public ::testing::Test {
protected:
    void SetUp() override { signIn->setToken(qs("gho_test_token")); }

    void addRemote(const QString& name, const QString& url) { git(repository, {qs("remote"), qs("add"), name, url}); }

    // The default is an empty object, the call with no arguments. An error thrown by the task is
    // not caught here, so it fails the test that expected a target.
    PullRequestTarget target(Json parameters = Json::object())
    {
        return runTask(VidivToolManager::resolvePullRequestTarget(std::move(parameters), repository));
    }

    // The counterpart of target() for calls that must fail: if the task succeeds, toolRefusalOf
    // records a test failure and returns an empty string.
    QString targetRefusal(Json parameters = Json::object())
    {
        return toolRefusalOf(VidivToolManager::resolvePullRequestTarget(std::move(parameters), repository));
    }

    // The current branch made "name", tracking "upstream" (a remote-tracking
    // branch made at HEAD) when one is given.
    void checkOutTracking(const QString& name, const std::optional<QString>& upstream)
    {
        // The branch must not exist yet, since -c refuses an existing name. It starts at the
        // present commit, so branch and upstream end up at the same commit.
        git(repository, {qs("switch"), qs("-q"), qs("-c"), name});
        if (!upstream)
            return;
        // Only the first slash separates the remote: "origin/feature/x" gives "origin" and
        // "feature/x". A remote whose own name has a slash cannot be set up this way.
        const QString remote = upstream->section(u'/', 0, 0);
        const QString remoteBranch = upstream->section(u'/', 1);
        // The tracking is written straight into the configuration, so nothing is fetched over the
        // network. Git needs the fetch refspec to map refs/heads/feature back to
        // refs/remotes/origin/feature; without it, branch.<name>.merge could not be resolved to an
        // upstream name.
        git(repository, {qs("config"), qs("remote.") + remote + qs(".url"), qs("https://github.com/octo/repo.git")});
        git(repository, {qs("config"), qs("remote.") + remote + qs(".fetch"),
                         qs("+refs/heads/*:refs/remotes/") + remote + qs("/*")});
        // The ref has to exist as well, or git would report the configured upstream as gone.
        git(repository, {qs("update-ref"), qs("refs/remotes/") + *upstream, qs("HEAD")});
        git(repository, {qs("config"), qs("branch.") + name + qs(".remote"), remote});
        git(repository, {qs("config"), qs("branch.") + name + qs(".merge"), qs("refs/heads/") + remoteBranch});
    }

    // The order of these members matters: repository is created inside folder, and api is built
    // from the running server. Destruction runs backwards, so api is released while the server
    // still exists.
    testsupport::TemporaryFolder folder;
    QString repository = gittesting::repositoryWithCommit(folder, qs("work"));
    testsupport::ScopedGitHubSignIn signIn;
    std::unique_ptr<FakeGitHubServer> server = FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
};

} // namespace

// The remote argument is trimmed, looked up among the repository's remotes, and its URL split into
// owner and name; without a usable argument the remote is origin.
TEST_F(PullRequestPreflightSteps, TheTargetIsTheGitHubRepositoryOfTheNamedRemoteOrOrigin)
{
    addRemote(qs("origin"), qs("https://github.com/octo/repo.git"));
    addRemote(qs("fork"), qs("git@github.com:someone/repo-fork.git"));

    const PullRequestTarget byDefault = target();
    EXPECT_EQ(byDefault.repository, octoRepo);
    EXPECT_EQ(byDefault.remote, qs("origin"));
    // The raw string hands the backslash and n to the JSON parser, which makes a line break of
    // them. The value therefore has blanks and a line break around "fork", and both must be
    // trimmed before the lookup.
    const PullRequestTarget fork = target(parsed(R"({"remote":"  fork \n"})"));
    // The ssh form has no scheme and puts a colon before the owner. It must still give "someone"
    // and "repo-fork", with the .git ending dropped.
    EXPECT_EQ(fork.repository, (GitHubRepository{qs("someone"), qs("repo-fork")}));
    EXPECT_EQ(fork.remote, qs("fork"));
    // An empty or non-text remote counts as not given.
    EXPECT_EQ(target(parsed(R"({"remote":"   "})")).remote, qs("origin"));
    EXPECT_EQ(target(parsed(R"({"remote":7})")).remote, qs("origin"));
}

// The remotes are added step by step, so each call gets past the earlier checks and stops at the
// next one: no git repository, no remotes at all, no remote of that name, and a remote that is not
// on github.com.
TEST_F(PullRequestPreflightSteps, TargetRefusalsSayWhatIsMissing)
{
    const QString noGit = folder.makeFolder(qs("plain"));
    EXPECT_EQ(toolRefusalOf(VidivToolManager::resolvePullRequestTarget(Json::object(), noGit)),
              qs("The project is not a git repository, so it has no GitHub repository. It would need to be cloned "
                 "from GitHub, or initialized and given a GitHub remote."));

    // While there are no remotes, the name asked for plays no part: the answer is how to connect
    // the repository, not which remote to pass.
    EXPECT_EQ(targetRefusal(parsed(R"({"remote":"upstream"})")),
              qs("The repository has no remote, so it is not connected to GitHub. If the user has a GitHub repository "
                 "for it, add it with git_remote (its https URL); if they want a new one, github_repo create makes "
                 "it."));

    addRemote(qs("upstream"), qs("https://github.com/octo/repo"));
    // No argument is given, so the refusal names the default, origin, and lists what could be
    // passed instead.
    EXPECT_EQ(targetRefusal(),
              qs("There is no remote named 'origin'. The remotes are upstream; pass one as remote."));
    // Remote names are matched with their case, so adding "Origin" does not satisfy a request for
    // "origin"; it only joins the list of choices.
    addRemote(qs("Origin"), qs("https://github.com/octo/repo"));
    EXPECT_EQ(targetRefusal(parsed(R"({"remote":"origin"})")),
              qs("There is no remote named 'origin'. The remotes are Origin, upstream; pass one as remote."));

    addRemote(qs("gitlab"), qs("https://gitlab.com/octo/repo.git"));
    EXPECT_EQ(targetRefusal(parsed(R"({"remote":"gitlab"})")),
              qs("gitlab points to https://gitlab.com/octo/repo.git, which is not a repository on github.com. The "
                 "GitHub tools only work with github.com."));
}

TEST_F(PullRequestPreflightSteps, CurrentBranchRefusesAnUnbornOrDetachedHead)
{
    // The upstream branch is named differently from the local one, so mixing up the two fields
    // would show.
    checkOutTracking(qs("work"), qs("origin/feature"));
    const VidivToolManager::CurrentBranch branch = runTask(VidivToolManager::currentBranch(repository));
    EXPECT_EQ(branch.name, qs("work"));
    EXPECT_EQ(branch.status.upstream, qs("origin/feature"));

    // The expected short id is read from git because the test does not fix the commit's id.
    const QString sha = git(repository, {qs("rev-parse"), qs("--short=7"), qs("HEAD")}).trimmed();
    git(repository, {qs("switch"), qs("-q"), qs("--detach")});
    EXPECT_EQ(toolRefusalOf(VidivToolManager::currentBranch(repository)),
              qs("HEAD is detached at ") + sha +
                  qs(", not on a branch. Switch to a branch (git_branch), or pass number."));

    // An orphan branch gives HEAD a branch name again but no commit, so the refusal must change
    // from the detached one to the unborn one.
    git(repository, {qs("switch"), qs("-q"), qs("--orphan"), qs("fresh")});
    EXPECT_EQ(toolRefusalOf(VidivToolManager::currentBranch(repository)),
              qs("The branch fresh has no commits yet. Commit first."));
}

// When the upstream starts with the target's remote and a slash, the rest of it is the head;
// otherwise the local branch name is used. An upstream on another remote says nothing about the
// branch's name on the target's.
TEST(PullRequestHeadBranch, TheUpstreamNamesTheHeadOnlyOnTheTargetsRemote)
{
    struct Case {
        const char* branch;
        std::optional<QString> upstream;
        const char* remote;
        const char* head;
    };
    // With "origin/feature", the remote origin gives "feature", but fork gives the local "work".
    // The last row guards the slash in the comparison: "originals/work2" begins with the letters
    // "origin" yet belongs to another remote, so the answer is "work".
    const Case cases[] = {
        {"work", qs("origin/feature"), "origin", "feature"},
        {"work", qs("origin/feature"), "fork", "work"},
        {"feature/x", qs("origin/feature/x"), "origin", "feature/x"},
        {"feature/x", qs("upstream/feature/x"), "origin", "feature/x"},
        {"local", std::nullopt, "origin", "local"},
        {"work", qs("originals/work2"), "origin", "work"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VidivToolManager::headBranchName(qs(c.branch), c.upstream, qs(c.remote)), qs(c.head)) << c.remote;
}

// A call without the key gives no number, which leaves the choice to the current branch. A key
// that is present must hold a usable number, or the call is refused.
TEST(PullRequestNumberArgument, IsAPositiveIntegerHoweverWrittenOrRefused)
{
    // Text is trimmed and may carry a plus sign, and a fraction is cut off rather than rounded, so
    // 7.9 gives 7.
    const std::pair<const char*, std::optional<qint64>> accepted[] = {
        {R"({})", std::nullopt},
        {R"({"number":12})", 12},
        {R"({"number":" 12 "})", 12},
        {R"({"number":"+7"})", 7},
        {R"({"number":7.9})", 7},
    };
    for (const auto& [arguments, number] : accepted)
        EXPECT_EQ(VidivToolManager::numberParameter(parsed(arguments)), number) << arguments;

    // An explicit null is refused although an absent key is accepted. Zero reads as a number but
    // is not positive, "1 2" keeps its inner blank after trimming, and true does not count as 1.
    for (const char* arguments : {R"({"number":0})", R"({"number":-3})", R"({"number":"twelve"})", R"({"number":null})",
                                  R"({"number":"1 2"})", R"({"number":true})"}) {
        try {
            VidivToolManager::numberParameter(parsed(arguments));
            // Reached only when nothing was thrown. It records the failure without throwing, so
            // the remaining arguments are still tried.
            ADD_FAILURE() << arguments << " was taken";
        } catch (const GitHubToolError& error) {
            EXPECT_EQ(error.description(), qs("number must be a pull request number, such as 12.")) << arguments;
        }
    }
}

// HEAD is detached on purpose: currentBranch would refuse it, so getting 5 shows that the branch
// is not consulted when a number is given.
TEST_F(PullRequestPreflightSteps, TheNumberArgumentIsTheAnswerWithoutAskingGitHub)
{
    git(repository, {qs("switch"), qs("-q"), qs("--detach")});
    const PullRequestTarget origin{octoRepo, qs("origin")};
    EXPECT_EQ(runTask(VidivToolManager::pullRequestNumber(parsed(R"({"number":"5"})"), origin, repository)), 5);
    // Nothing was sent, so the number is taken as given, without a check that such a pull request
    // exists.
    EXPECT_TRUE(server->requests().isEmpty());
    // An invalid number fails before the detached HEAD is looked at.
    EXPECT_EQ(toolRefusalOf(VidivToolManager::pullRequestNumber(parsed(R"({"number":0})"), origin, repository)),
              qs("number must be a pull request number, such as 12."));
}

// This is the whole chain: the current branch "work" tracks "origin/feature+x", the target's
// remote is origin, so the head is "feature+x" and GitHub is asked for open pull requests from
// "octo:feature+x".
TEST_F(PullRequestPreflightSteps, WithoutANumberTheOpenPullRequestOfTheCurrentBranchIsFound)
{
    checkOutTracking(qs("work"), qs("origin/feature+x"));
    // Two matches are served to show that the first in GitHub's order, 41, is taken.
    server->json("GET", qs("/repos/octo/repo/pulls"), R"([{"number":41},{"number":40}])");
    const PullRequestTarget origin{octoRepo, qs("origin")};

    EXPECT_EQ(runTask(VidivToolManager::pullRequestNumber(Json::object(), origin, repository)), 41);

    const auto requests = server->requests("GET", qs("/repos/octo/repo/pulls"));
    // Stops the test here if no request came, since the next check reads the first element.
    ASSERT_EQ(requests.size(), 1);
    // A "+" in the branch must reach GitHub as a plus, not a space.
    EXPECT_EQ(QString::fromUtf8(requests[0].target), qs("/repos/octo/repo/pulls?head=octo%3Afeature%2Bx&state=open"));
}

// The search uses the upstream's name, "feature", but the refusal names "work", the branch the
// user has checked out.
TEST_F(PullRequestPreflightSteps, WithoutAnOpenPullRequestTheLocalBranchIsNamed)
{
    checkOutTracking(qs("work"), qs("origin/feature"));
    // An entry without a number cannot be used, so it counts as no pull request.
    server->json("GET", qs("/repos/octo/repo/pulls"), R"([{"title":"no number"}])");
    const PullRequestTarget origin{octoRepo, qs("origin")};

    EXPECT_EQ(toolRefusalOf(VidivToolManager::pullRequestNumber(Json::object(), origin, repository)),
              qs("There is no open pull request for the current branch work in octo/repo. Pass number for another "
                 "one, or open one with action create."));
    // A successful answer that is not an array is treated like an empty list, not as an error of
    // its own.
    server->json("GET", qs("/repos/octo/repo/pulls"), R"({"not":"an array"})");
    EXPECT_EQ(toolRefusalOf(VidivToolManager::pullRequestNumber(Json::object(), origin, repository)),
              qs("There is no open pull request for the current branch work in octo/repo. Pass number for another "
                 "one, or open one with action create."));
}

TEST_F(PullRequestPreflightSteps, APullRequestIsReadByNumber)
{
    server->json("GET", qs("/repos/octo/repo/pulls/7"), R"({"number":7,"title":"Fix"})");
    const Json pullRequest = runTask(VidivToolManager::fetchPullRequest(7, octoRepo));
    EXPECT_EQ(pullRequest, parsed(R"({"number":7,"title":"Fix"})"));

    // An answer that is not an object becomes an empty object, so callers get an object either
    // way.
    server->json("GET", qs("/repos/octo/repo/pulls/8"), R"([1,2])");
    EXPECT_EQ(runTask(VidivToolManager::fetchPullRequest(8, octoRepo)), Json::object());
}

// GitHub numbers issues and pull requests in one sequence, so a 404 for a pull request may mean
// the number is an issue's. The issue is then looked up, and its title goes into the refusal.
TEST_F(PullRequestPreflightSteps, AnIssueNumberIsRefusedWithTheIssuesTitle)
{
    server->json("GET", qs("/repos/octo/repo/pulls/7"), R"({"message":"Not Found"})", 404);
    server->json("GET", qs("/repos/octo/repo/issues/7"), R"({"number":7,"title":"Crash on launch"})");

    EXPECT_EQ(toolRefusalOf(VidivToolManager::fetchPullRequest(7, octoRepo)),
              qs("#7 in octo/repo is an issue, not a pull request: \"Crash on launch\"."));
}

// Two ways for the issue lookup not to help: no issue 7 is served, and issue 9 carries the
// "pull_request" key, which GitHub puts on issues that are pull requests. In both, the first 404
// must come through as a GitHubAPIError about the pull request, not as a refusal or an error about
// the issue.
TEST_F(PullRequestPreflightSteps, AMissingPullRequestFailsWithItsOwn404)
{
    server->json("GET", qs("/repos/octo/repo/pulls/7"), R"({"message":"Not Found"})", 404);
    server->json("GET", qs("/repos/octo/repo/pulls/9"), R"({"message":"Not Found"})", 404);
    server->json("GET", qs("/repos/octo/repo/issues/9"), R"({"number":9,"pull_request":{}})");

    for (const qint64 number : {7, 9}) {
        try {
            runTask(VidivToolManager::fetchPullRequest(number, octoRepo));
            ADD_FAILURE() << "pull request " << number << " was found";
        } catch (const GitHubAPIError& error) {
            EXPECT_EQ(error.status(), 404);
            EXPECT_TRUE(error.description().contains(qs("pull request #") + QString::number(number) +
                                                      qs(" in octo/repo")))
                << qPrintable(error.description());
        }
    }
    // The issue was looked up once, so the error checked above is the pull request's own even
    // though another request followed it.
    EXPECT_EQ(server->requests("GET", qs("/repos/octo/repo/issues/7")).size(), 1);
}
