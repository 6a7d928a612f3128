/*
 * Runs the GitHub tools through the engine's batch interface, from a tool call with JSON
 * parameters to the result and the log. The fixture provides a real git repository whose origin
 * names octo/repo, a fake sign-in, and a fake GitHub that the API is pointed at. Tests script
 * routes, call a tool through answer or failure, then look at the text, the recorded requests and
 * the logged failures. Those records grow over a whole test, so later counts include earlier
 * calls.
 */
#include "CapturingLogger.h"
#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "FakeSignInWaiting.h"
#include "Git/GitTesting.h"
#include "GitToolTesting.h"
#include "RunTask.h"
#include "TemporaryFolder.h"
#include "ToolBatchRunner.h"

#include "ToolEngine/VidivToolManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace duzudevi;
using gittesting::git;
using gittesting::qs;
using signintesting::InstalledSignIn;

namespace {

const QString pullsPath = qs("/repos/octo/repo/pulls");

// Only the opening sentence, compared with startsWith, because advice and the outcome of a wait
// may follow it.
const QString signedOutText = qs("The app is not signed in to GitHub.");

// The GitHub tools as the model calls them, through the engine, in a chat
// whose project "orbit" is a repository on main with origin on GitHub
// (octo/repo), signed in against a fake GitHub.
class GitHubToolsThroughEngine : public ::testing::Test {
protected:
    // The branch is named outright so that it does not depend on the machine's git settings. Token
    // and account name are both set, since either one missing counts as signed out.
    GitHubToolsThroughEngine()
    {
        root = folder.makeFolder(qs("orbit"));
        git(root, {qs("init"), qs("-q"), qs("-b"), qs("main")});
        folder.writeFile(qs("orbit/README.md"), "hello\n");
        gittesting::commitAll(root, qs("First"));
        git(root, {qs("remote"), qs("add"), qs("origin"), qs("https://github.com/octo/repo.git")});
        scope = AgentScope(root);
        signIn->setToken(qs("gho_first"));
        signIn->setAccountLogin(qs("octo"));
    }

    // Takes the scope as an argument so that a test can also call a tool from a chat without a
    // project.
    ToolExecutionResult run(const char* tool, Json parameters, const AgentScope& where)
    {
        const AgentTool call = gittesting::toolCall(tool, std::move(parameters));
        // A batch of one call gives one result; at(0) throws if there is none.
        const ToolExecutionResult result = testsupport::runToolBatch(engine, {call}, where).results.at(0);
        EXPECT_EQ(result.toolName, call.name);
        return result;
    }

    // A failed expectation is reported but does not stop the test, so the message is returned
    // either way.
    QString answer(const char* tool, Json parameters)
    {
        const ToolExecutionResult result = run(tool, std::move(parameters), scope);
        EXPECT_TRUE(result.success) << qPrintable(result.message);
        return result.message;
    }

    QString failure(const char* tool, Json parameters)
    {
        const ToolExecutionResult result = run(tool, std::move(parameters), scope);
        EXPECT_FALSE(result.success) << qPrintable(result.message);
        return result.message;
    }

    // Picks entries by their message, so whatever else the engine logs does not disturb the
    // counts.
    QList<testsupport::CapturedEvent> failureLogs() const
    {
        QList<testsupport::CapturedEvent> logged;
        for (const testsupport::CapturedEvent& event : logger->events()) {
            if (event.message == qs("GitHub tool failed"))
                logged.append(event);
        }
        return logged;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The API needs the server and the engine needs the logger, so both come after what
    // they use.
    testsupport::TemporaryFolder folder;
    QString root;
    AgentScope scope;
    testsupport::ScopedGitHubSignIn signIn;
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
    std::shared_ptr<testsupport::CapturingLogger> logger = std::make_shared<testsupport::CapturingLogger>();
    VidivToolManager engine{logger};
};

} // namespace

TEST_F(GitHubToolsThroughEngine, EachToolRefusesAMissingOrUnknownActionByItsOwnList)
{
    const QString pullRequestActions = qs("create, view, list, checkout, comment, update, merge.");
    // Actions are trimmed but compared with their case: " delete " is quoted without its spaces
    // and "View" is unknown. A blank or numeric action counts as missing. A job_id that is no
    // number is answered like a missing one, while a pull request number of 0 gets its own text.
    const struct {
        const char* tool;
        Json parameters;
        QString text;
    } cases[] = {
        {"github_pr", Json::object(), qs("github_pr needs an action: one of ") + pullRequestActions},
        {"github_pr", {{"action", "  "}}, qs("github_pr needs an action: one of ") + pullRequestActions},
        {"github_pr", {{"action", 7}}, qs("github_pr needs an action: one of ") + pullRequestActions},
        {"github_pr", {{"action", "View"}}, qs("Unknown action 'View'. Use one of ") + pullRequestActions},
        {"github_checks", {{"action", "log"}}, qs("Unknown action 'log'. Use status, logs or rerun.")},
        {"github_repo", {{"action", "create"}, {"repository", "elsewhere"}},
         qs("This chat reaches no repository 'elsewhere'. The repositories it reaches: ..")},
        {"github_repo", Json::object(), qs("github_repo needs an action: list, owners or create.")},
        {"github_repo", {{"action", " delete "}}, qs("Unknown action 'delete'. Use list, owners or create.")},
        {"github_pr", {{"action", "checkout"}}, qs("checkout needs the pull request's number.")},
        {"github_pr", {{"action", "checkout"}, {"number", "0"}}, qs("number must be a pull request number, such as 12.")},
        {"github_checks", {{"action", "logs"}, {"job_id", "abc"}},
         qs("logs needs a job_id, from the status of a failed GitHub Actions check.")},
        {"github_checks", {{"action", "rerun"}}, qs("rerun needs a job_id, from the status of a GitHub Actions check.")},
    };
    // The tool and its parameters are printed on a mismatch, since several cases share the same
    // text.
    for (const auto& refused : cases)
        EXPECT_EQ(failure(refused.tool, refused.parameters), refused.text) << refused.tool << refused.parameters.dump();
    EXPECT_TRUE(server->requests().isEmpty());

    // The action is judged before the remote: without a GitHub remote only a
    // known action hears about it.
    git(root, {qs("remote"), qs("remove"), qs("origin")});
    // "merged" is refused by name although the remote is gone, so the action was judged first.
    EXPECT_EQ(failure("github_pr", {{"action", "merged"}}),
              qs("Unknown action 'merged'. Use one of ") + pullRequestActions);
    EXPECT_TRUE(failure("github_pr", {{"action", " view "}}).startsWith(qs("The repository has no remote")));
    // github_checks gets as far as the remote without an action, because it falls back to status.
    EXPECT_TRUE(failure("github_checks", Json::object()).startsWith(qs("The repository has no remote")));
}

TEST_F(GitHubToolsThroughEngine, EachToolRoutesAnActionToGitHub)
{
    server->json("GET", pullsPath, "[]");
    EXPECT_EQ(answer("github_pr", {{"action", " list "}}), qs("No open pull requests in octo/repo."));

    const QString pullPath = pullsPath + qs("/13");
    // The head has no commit hash, so the view has nothing to look up checks for and must show
    // them as unknown.
    server->json("GET", pullPath, R"({"title":"Fix","state":"closed","head":{"ref":"patch-1"}})");
    // The view is put together from several lists besides the pull request itself; here they are
    // all empty.
    for (const QString& list : {pullPath + qs("/files"), pullPath + qs("/comments"), pullPath + qs("/reviews"),
                                qs("/repos/octo/repo/issues/13/comments")})
        server->json("GET", list, "[]");
    const QString view = answer("github_pr", {{"action", "view"}, {"number", 13}});
    EXPECT_TRUE(view.startsWith(qs("Pull request #13 in octo/repo: Fix\n\nState: closed"))) << qPrintable(view);
    EXPECT_TRUE(view.contains(qs("\nChecks: unknown\n"))) << qPrintable(view);

    // The branch is resolved in the local repository, so the server's paths need the real hash of
    // the fixture's commit. The answer shows its first 7 characters.
    const QString head = git(root, {qs("rev-parse"), qs("main")}).trimmed();
    const QString commitPath = qs("/repos/octo/repo/commits/") + head;
    // GitHub reports checks in two places, check runs and commit statuses. Both must be empty
    // before the tool can say that none have reported.
    server->json("GET", commitPath + qs("/check-runs"), R"({"check_runs":[]})");
    server->json("GET", commitPath + qs("/status"), R"({"statuses":[]})");
    EXPECT_EQ(answer("github_checks", {{"ref", "main"}}),
              qs("Checks for main (commit ") + head.left(7)
                  + qs(") in octo/repo: none have reported. Either the repository runs no CI for this commit, or it has "
                       "not started yet."));

    server->json("GET", qs("/repos/octo/repo/actions/jobs/55"), R"({"name":"build","status":"queued"})");
    // A whole number sent as 55.0 must become 55 in the path and in the text. The string "123"
    // further down is accepted as well.
    EXPECT_EQ(answer("github_checks", {{"action", "logs"}, {"job_id", 55.0}}),
              qs("Job build (55) is still queued; its log is available once it finishes. Tell the user rather than "
                 "checking again right away."));

    const QString rerunPath = qs("/repos/octo/repo/actions/jobs/123/rerun");
    server->json("POST", rerunPath, "{}", 201);
    EXPECT_EQ(answer("github_checks", {{"action", "rerun"}, {"job_id", "123"}}),
              qs("Started job 123 again. It takes a few minutes; tell the user rather than checking in a loop."));
    ASSERT_EQ(server->requests("POST", rerunPath).size(), 1);
    // The job is named by the path alone, so nothing is sent in the body.
    EXPECT_TRUE(server->requests("POST", rerunPath)[0].body.isEmpty());

    // A chat without a project lists the account's owners all the same.
    server->json("GET", qs("/user/memberships/orgs"), "[]", 200, {{"X-OAuth-Scopes", "repo, workflow, read:org"}});
    const ToolExecutionResult owners = run("github_repo", {{"action", "owners"}}, AgentScope());
    EXPECT_TRUE(owners.success) << qPrintable(owners.message);
    // The scopes include read:org, so the empty list is taken at its word.
    EXPECT_EQ(owners.message, qs("Signed in to GitHub as @octo. A new repository can go under:\n"
                                 "  octo (the user's own account)\n"
                                 "@octo belongs to no organizations, so a new repository goes under octo."));
    EXPECT_TRUE(failureLogs().isEmpty());
}

TEST_F(GitHubToolsThroughEngine, ARerunGitHubSaysIsAlreadyRunningIsWordedAndOther403sPassThrough)
{
    const QString rerunPath = qs("/repos/octo/repo/actions/jobs/9/rerun");
    // The capital letter shows that the message is recognised without regard to case. GitHub's
    // wording is quoted unchanged.
    server->json("POST", rerunPath, R"({"message":"This job is Already running"})", 403);
    EXPECT_EQ(failure("github_checks", {{"action", "rerun"}, {"job_id", 9}}),
              qs("Job 9 is already running again. GitHub said: \"This job is Already running\"."));

    // Same status and same path, so the message alone decides. The general error still names the
    // job and the repository.
    server->json("POST", rerunPath, R"({"message":"Resource not accessible by integration"})", 403);
    const QString refused = failure("github_checks", {{"action", "rerun"}, {"job_id", 9}});
    EXPECT_FALSE(refused.startsWith(qs("Job 9 is already"))) << qPrintable(refused);
    EXPECT_TRUE(refused.contains(qs("GitHub Actions job 9 in octo/repo"))) << qPrintable(refused);
}

TEST_F(GitHubToolsThroughEngine, EveryFailedCallIsLoggedOnceWithItsToolAndText)
{
    // One failure before any request and one from GitHub's answer, to show that both kinds are
    // logged.
    const QString refusal = failure("github_pr", {{"action", "View"}});
    server->json("GET", pullsPath, R"({"message":"Server Error"})", 500);
    const QString serverError = failure("github_pr", {{"action", "list"}});

    // Another tool never reaches GitHub's entry from the engine; called
    // directly it is refused and logged like any failure, without a wait.
    InstalledSignIn waitingRoom;
    // Calls the GitHub entry directly, since the engine would send git_status elsewhere. The
    // sign-in installed above would record a wait if one took place.
    const ToolExecutionResult notGitHub =
        testsupport::runTask(engine.runGitHubTool(ToolType::gitStatus, Json::object(), scope));
    EXPECT_FALSE(notGitHub.success);
    EXPECT_EQ(notGitHub.message, qs("git_status is not a GitHub tool."));
    EXPECT_TRUE(waitingRoom.waiting->waitedSince.empty());

    const QList<testsupport::CapturedEvent> logged = failureLogs();
    ASSERT_EQ(logged.size(), 3);
    const struct {
        QString tool;
        QString text;
    } expected[] = {{qs("github_pr"), refusal}, {qs("github_pr"), serverError}, {qs("git_status"), notGitHub.message}};
    // The entries stand in the order of the calls. Each has the text the caller received and
    // exactly three fields, at info level.
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(logged[index].level, VidivLogLevel::info);
        EXPECT_EQ(logged[index].field(qs("action")), qs("tool_") + expected[index].tool);
        EXPECT_EQ(logged[index].field(qs("tool")), expected[index].tool);
        EXPECT_EQ(logged[index].field(qs("error")), expected[index].text);
        EXPECT_EQ(logged[index].fields.size(), 3);
    }
}

TEST_F(GitHubToolsThroughEngine, A401AsksForSignInAndRunsTheCallOnceMoreAfterIt)
{
    InstalledSignIn signIn401;
    // GitHub takes only the token of the sign-in the person gives while asked.
    server->route("GET", pullsPath, [](const testsupport::HttpRequest& request,
                                       std::shared_ptr<testsupport::HttpResponder> responder) {
        // Decides by the token of each request, so only an attempt that reads the token afresh
        // after the sign-in can succeed.
        if (request.header("authorization") == "Bearer gho_second")
            responder->respondJson(200, "[]");
        else
            responder->respondJson(401, R"({"message":"Bad credentials"})");
    });
    // A plain pointer to the fake sign-in, which belongs to the fixture and outlives the lambda.
    testsupport::FakeGitHubSignIn* fakeSignIn = &*signIn;
    // Runs while the person is being asked and swaps the token, as a real sign-in would.
    signIn401.waiting->signingIn = [fakeSignIn] { fakeSignIn->setToken(qs("gho_second")); };

    EXPECT_EQ(answer("github_pr", {{"action", "list"}}), qs("No open pull requests in octo/repo."));
    // The first request gets the 401 and the second the list. The wait starts from 4, the count
    // read before the first attempt.
    EXPECT_EQ(server->requests("GET", pullsPath).size(), 2);
    EXPECT_EQ(signIn401.waiting->waitedSince, std::vector<qint64>{4});
    // Only the token that GitHub turned down is reported as rejected, not the new one.
    EXPECT_EQ(signIn->rejectedTokens(), QStringList{qs("gho_first")});
    // A failure that the retry makes good is not logged.
    EXPECT_TRUE(failureLogs().isEmpty());

    // Signed out and the request closed: the refusal says so, and the
    // second attempt never runs.
    signIn->setToken(std::nullopt);
    signIn401.waiting->ending = SignInWait::dismissed;
    // Without this the hook would set a token again during the next wait.
    signIn401.waiting->signingIn = nullptr;
    const QString closed = failure("github_repo", {{"action", "owners"}});
    EXPECT_TRUE(closed.startsWith(signedOutText)) << qPrintable(closed);
    EXPECT_TRUE(closed.endsWith(qs(" The user was asked to sign in to GitHub and closed the request instead. Tell them it "
                                   "needs GitHub sign-in, and do not try again unless they ask.")))
        << qPrintable(closed);
    // Two in total: one from the call above and one from this one.
    EXPECT_EQ(signIn401.waiting->waitedSince.size(), 2u);
    EXPECT_EQ(failureLogs().size(), 1);

    // Without sign-in set up in this build nobody is asked.
    signIn401.waiting->configured = false;
    EXPECT_TRUE(failure("github_repo", {{"action", "list"}}).startsWith(signedOutText));
    // Still two, so this call failed without starting a wait.
    EXPECT_EQ(signIn401.waiting->waitedSince.size(), 2u);
}

TEST_F(GitHubToolsThroughEngine, ALongAnswerIsCutAndAFailureIsNot)
{
    // One valid pull request whose title alone decides how long the answer gets.
    const auto listing = [](int titleLength) {
        Json pullRequest = Json::parse(R"({"number":1,"head":{"ref":"a"},"base":{"ref":"main"},"user":{"login":"ada"},
                                           "state":"open","updated_at":"2026-01-02"})");
        pullRequest["title"] = std::string(std::size_t(titleLength), 'x');
        return QByteArray::fromStdString(Json::array({pullRequest}).dump());
    };
    server->json("GET", pullsPath, listing(70000));
    const QString cut = answer("github_pr", {{"action", "list"}});
    EXPECT_TRUE(cut.endsWith(qs("\n... output cut at 60000 characters."))) << qPrintable(cut.right(80));
    // The text is plain ASCII, so units and characters agree: exactly 60000 of them, then the
    // marker.
    EXPECT_EQ(cut.size(), 60000 + qs("\n... output cut at 60000 characters.").size());

    const QString longMessage(70000, u'm');
    // The message is longer than the cap for answers, yet GitHub's explanation must reach the
    // caller whole.
    server->json("GET", pullsPath,
                 QByteArray("{\"message\":\"") + longMessage.toUtf8() + QByteArray("\"}"), 422);
    const QString refused = failure("github_pr", {{"action", "list"}});
    EXPECT_TRUE(refused.contains(longMessage));
    EXPECT_FALSE(refused.contains(qs("output cut at")));
}

TEST_F(GitHubToolsThroughEngine, CancellingACallStopsItsRequestOrItsWaitForSignIn)
{
    // Cancels the call once it is under way (its request or wait has begun).
    const auto cancelledUnderWay = [this](const AgentTool& call, const std::function<bool()>& underWay) {
        // Stays empty if the call never completes, which the callers check before they use it.
        std::optional<ToolExecutionResult> result;
        // Writes into a local by reference, so the call has to complete before the lambda returns.
        // std::get throws if the batch ended with anything but results.
        ToolManagerProtocol::BatchCompletion completion = [&](ToolBatchOutcome outcome) {
            result = std::get<std::vector<ToolExecutionResult>>(std::move(outcome)).at(0);
        };
        engine.executeTools({call}, scope, completion);
        // Cancelling any sooner would test a call that has not had its turn, which is the last
        // case of this test.
        EXPECT_TRUE(testsupport::waitUntil(underWay)) << "the call got under way";
        engine.cancel({call});
        // The outcome of this wait is not checked here; running out of time shows as an empty
        // result.
        testsupport::waitUntil([&] { return result.has_value(); });
        return result;
    };

    // GitHub never answers, and the client's time limit is past the hang
    // limit: the request in flight is given up.
    api.lengthenTimeLimits();
    // Holding the responders leaves the requests open without an answer, and the first one to
    // arrive tells that the call is under way.
    std::vector<std::shared_ptr<testsupport::HttpResponder>> unanswered;
    server->route("GET", pullsPath, [&unanswered](const testsupport::HttpRequest&,
                                                  std::shared_ptr<testsupport::HttpResponder> responder) {
        unanswered.push_back(std::move(responder));
    });
    const std::optional<ToolExecutionResult> stopped =
        cancelledUnderWay(gittesting::toolCall("github_pr", {{"action", "list"}}), [&] { return !unanswered.empty(); });
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(stopped->success);
    EXPECT_EQ(stopped->message, qs("The request to GitHub for pull requests in octo/repo was cancelled."));
    // A cancelled request is not sent again.
    EXPECT_EQ(unanswered.size(), 1u);

    // Waiting for a sign-in that never comes: the first failure stands.
    InstalledSignIn waitingRoom;
    // With no scripted ending, the wait lasts until the call is cancelled.
    waitingRoom.waiting->ending.reset();
    // Without a token the first attempt fails as signed out, which is what leads to the wait.
    signIn->setToken(std::nullopt);
    const std::optional<ToolExecutionResult> waitStopped = cancelledUnderWay(
        gittesting::toolCall("github_repo", {{"action", "list"}}), [&] { return !waitingRoom.waiting->waitedSince.empty(); });
    ASSERT_TRUE(waitStopped);
    EXPECT_FALSE(waitStopped->success);
    EXPECT_TRUE(waitStopped->message.startsWith(signedOutText)) << qPrintable(waitStopped->message);
    // The person neither closed the request nor let it run out, so the answer must not claim that
    // they were asked.
    EXPECT_FALSE(waitStopped->message.contains(qs("The user was asked"))) << qPrintable(waitStopped->message);
    EXPECT_EQ(waitingRoom.waiting->waitedSince.size(), 1u);
    // One entry for the stopped request and one for the stopped wait: a cancelled call is logged
    // as a failure too.
    EXPECT_EQ(failureLogs().size(), 2);

    // Cancelled before its turn: answered without running.
    const AgentTool early = gittesting::toolCall("github_checks", Json::object());
    // The engine remembers the cancellation for this very call, so the same object must be passed
    // to the batch below.
    engine.cancel({early});
    // Clears the request left from the first part, so the final check speaks only of this call.
    server->clearRequests();
    const ToolExecutionResult notRun = testsupport::runToolBatch(engine, {early}, scope).results.at(0);
    EXPECT_FALSE(notRun.success);
    EXPECT_EQ(notRun.message, qs("Stopped."));
    EXPECT_TRUE(server->requests().isEmpty());
}
