/*
 * Checks the text that sums up the CI results of a commit, in a detailed form and as a single
 * line. Both forms draw on two GitHub reads, the check runs and the commit statuses, which a fake
 * server answers with fixed JSON. The detailed summary also reads the annotations of failed runs
 * and throws when one of the two main reads fails, while the single line puts the failure into its
 * text. Several tests look at the requests received as well, to show how much was read and that
 * the two reads overlap.
 */
#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "RunTask.h"

#include "GitHub/GitHubAPIError.h"
#include "ToolEngine/VidivToolManager.h"


#include <gtest/gtest.h>

using namespace duzudevi;
using namespace std::chrono_literals;

namespace {

// Seven digits and 33 zeros make a full SHA of 40; the expected texts show only the first seven.
const QString summarySHA = QStringLiteral("3f2c1ab") + QString(33, QLatin1Char('0'));
const QString summaryCommitPath = QStringLiteral("/repos/acme/shop/commits/") + summarySHA;

// Passed, failed, cancelled and running check runs of GitHub Actions and of
// another app, in an order unlike the order of their counts.
const QByteArray mixedCheckRuns = R"({"total_count":5,"check_runs":[
  {"id":4711,"name":"test","status":"completed","conclusion":"failure",
   "app":{"slug":"github-actions","name":"GitHub Actions"},
   "started_at":"2024-05-01T12:00:00Z","completed_at":"2024-05-01T12:03:12Z",
   "html_url":"https://github.example/run/4711",
   "output":{"title":"Tests failed","summary":"  2 failures\nsee below  ","annotations_count":2}},
  {"id":4712,"name":"lint","status":"in_progress","app":{"slug":"github-actions"},"started_at":"2024-05-01T12:00:00Z"},
  {"id":4710,"name":"build","status":"completed","conclusion":"success","app":{"slug":"github-actions"},
   "started_at":"2024-05-01T12:00:00Z","completed_at":"2024-05-01T12:01:05Z"},
  {"id":900,"name":"Scanner","status":"completed","conclusion":"failure","app":{"slug":"scanbot","name":"Scan Bot"},
   "details_url":"https://scan.example/run/9","html_url":"https://github.example/run/900",
   "output":{"title":" ","annotations_count":0}},
  {"id":4713,"name":"deploy","status":"completed","conclusion":"cancelled","app":{"slug":"github-actions"},
   "output":{"summary":"Cancelled by hand"}}
]})";

// Covers the gaps a status can have: an empty target_url gives no link, an empty description no
// dash, and a null context is shown as "?". The state "pending" is shown as running and "error" as
// failed.
const QByteArray mixedStatuses = R"({"state":"failure","statuses":[
  {"state":"success","context":"ci/license","description":"All good","target_url":""},
  {"state":"pending","context":"ci/deploy","description":"","target_url":"https://ci.example/7"},
  {"state":"error","context":null}
]})";

class ChecksSummaryOverFake : public ::testing::Test {
protected:
    void SetUp() override { signIn->setToken(QStringLiteral("gho_test_token")); }

    // Sets up both reads that each form makes. The headers go with the check runs only; tests use
    // them to announce a further page.
    void serve(const QByteArray& checkRuns, const QByteArray& statuses,
               const testsupport::HttpResponder::Headers& checkRunHeaders = {})
    {
        server->json("GET", summaryCommitPath + QStringLiteral("/check-runs"), checkRuns, 200, checkRunHeaders);
        server->json("GET", summaryCommitPath + QStringLiteral("/status"), statuses);
    }

    QString summary(const QStringList& notes)
    {
        return testsupport::runTask(
            VidivToolManager::checksSummary(summarySHA, QStringLiteral("pull request #12"), notes, shop));
    }

    QString line(const QString& sha)
    {
        return testsupport::runTask(VidivToolManager::pullRequestChecksLine(sha, shop.owner, shop.name));
    }

    const GitHubRepository shop{QStringLiteral("acme"), QStringLiteral("shop")};
    testsupport::ScopedGitHubSignIn signIn;
    std::unique_ptr<testsupport::FakeGitHubServer> server = testsupport::FakeGitHubServer::start();
    // Refers to the server, so it has to be declared after it and is destroyed before it.
    testsupport::ScopedGitHubAPI api{*server};
};

} // namespace

TEST_F(ChecksSummaryOverFake, MergesCheckRunsAndStatusesIntoCountsLinesDetailsAndHints)
{
    // total_count says 5, so the closing note about more than 100 checks can only come from this
    // link to a next page.
    serve(mixedCheckRuns, mixedStatuses,
          testsupport::FakeGitHubServer::nextPageLink(server->url(summaryCommitPath + "/check-runs?page=2")));
    // Only run 4711 needs annotations: it failed and announces two. Scanner failed as well, but
    // announces none.
    server->json("GET", QStringLiteral("/repos/acme/shop/check-runs/4711/annotations"),
                 R"([{"path":"src/cart.test.js","start_line":42,"annotation_level":"failure",
                      "message":"expected 3\nto equal 4"},{"message":"x"}])");

    const QString text = summary({QStringLiteral("A note for the agent.")});

    // The three failed are test, Scanner and the status without a context; lint and ci/deploy are
    // running, build and ci/license passed. The counts have a fixed order, while the lines keep
    // the order served, check runs before statuses. Runs of GitHub Actions show a job number; the
    // other app shows its name and its details_url, which goes before html_url. Scanner's blank
    // title gives no line.
    EXPECT_EQ(text, QStringLiteral(
                        "Checks for pull request #12 (commit 3f2c1ab) in acme/shop: 3 failed, 1 cancelled, 2 running, 2 passed.\n"
                        "A note for the agent.\n"
                        "failed: test, 3m 12s, job 4711\n"
                        "    Tests failed\n"
                        "    2 failures\n"
                        "    see below\n"
                        "    src/cart.test.js:42 [failure] expected 3 to equal 4\n"
                        "    ?:0 [note] x\n"
                        "running: lint, job 4712\n"
                        "passed: build, 1m 5s, job 4710\n"
                        "failed: Scanner (Scan Bot), https://scan.example/run/9\n"
                        "cancelled: deploy, job 4713\n"
                        "    Cancelled by hand\n"
                        "passed: ci/license — All good\n"
                        "running: ci/deploy, https://ci.example/7\n"
                        "failed: ?\n"
                        "Some checks are still running; results take a few minutes. Tell the user rather than checking "
                        "again right away.\n"
                        "Read a failed job's log with github_checks action logs and its job_id (4711).\n"
                        "(More than 100 checks; only the first 100 are shown.)"));
    // Only the failed check that announces annotations has them read.
    EXPECT_EQ(server->requests().size(), 3);
    // The second page is announced but not fetched.
    const auto checkRunReads = server->requests("GET", summaryCommitPath + QStringLiteral("/check-runs"));
    ASSERT_EQ(checkRunReads.size(), 1);
    EXPECT_EQ(checkRunReads[0].query.toString(), "per_page=100");
}

TEST_F(ChecksSummaryOverFake, ACommitNothingReportedOnSaysSoWithItsNotesAndNoHints)
{
    // Statuses that aren't a list count as none. The link to a next page is there to show that its
    // hint is left out when there is nothing to list.
    serve(R"({"check_runs":[]})", R"({"statuses":"none"})",
          testsupport::FakeGitHubServer::nextPageLink(server->url(summaryCommitPath + "/check-runs?page=2")));

    EXPECT_EQ(summary({QStringLiteral("main has 1 local commit that are not pushed.")}),
              "Checks for pull request #12 (commit 3f2c1ab) in acme/shop: none have reported. Either the repository runs "
              "no CI for this commit, or it has not started yet.\nmain has 1 local commit that are not pushed.");
}

TEST_F(ChecksSummaryOverFake, ReadsCheckRunsAndStatusesAtOnce)
{
    // Neither read is answered before both have arrived, in whichever order.
    std::shared_ptr<testsupport::HttpResponder> heldCheckRuns;
    // The answers are held back until both requests are in. If the second read waited for the
    // answer to the first, neither would ever be answered.
    std::shared_ptr<testsupport::HttpResponder> heldStatus;
    // Called by both handlers; it does nothing for the first request to arrive and answers both on
    // the second.
    const auto answerBothOnceBothArrived = [&heldCheckRuns, &heldStatus] {
        if (!heldCheckRuns || !heldStatus)
            return;
        heldStatus->respondJson(200, R"({"statuses":[{"state":"success","context":"ci"}]})");
        heldCheckRuns->respondJson(200, R"({"check_runs":[]})");
    };
    server->route("GET", summaryCommitPath + QStringLiteral("/check-runs"),
                  [&](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                      heldCheckRuns = std::move(responder);
                      answerBothOnceBothArrived();
                  });
    server->route("GET", summaryCommitPath + QStringLiteral("/status"),
                  [&](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                      heldStatus = std::move(responder);
                      answerBothOnceBothArrived();
                  });

    EXPECT_EQ(summary({}), "Checks for pull request #12 (commit 3f2c1ab) in acme/shop: 1 passed.\npassed: ci");
}

TEST_F(ChecksSummaryOverFake, AFailedCheckRunsReadFailsTheSummaryWithoutWaitingForTheStatuses)
{
    // The status read is never answered, and the client's time limit is past
    // the hang limit: only cancelling the read ends the summary.
    api.lengthenTimeLimits();
    // Keeps the responders without using them, so that the status read stays open.
    std::vector<std::shared_ptr<testsupport::HttpResponder>> stalled;
    server->json("GET", summaryCommitPath + QStringLiteral("/check-runs"), R"({"message":"Not Found"})", 404);
    server->route("GET", summaryCommitPath + QStringLiteral("/status"),
                  [&stalled](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                      stalled.push_back(std::move(responder));
                  });

    // EXPECT_THROW would only check the type of the error; the status and the text are needed too,
    // to show that it comes from the check runs read.
    try {
        summary({});
        ADD_FAILURE() << "the summary did not fail";
    } catch (const GitHubAPIError& error) {
        EXPECT_EQ(error.status(), 404);
        EXPECT_TRUE(error.description().contains(QStringLiteral("commit 3f2c1ab in acme/shop"))) << error.description().toStdString();
    }
}

TEST_F(ChecksSummaryOverFake, AFailedStatusReadFailsTheSummary)
{
    // The check runs are readable, but the summary fails as a whole and doesn't show half of the
    // results.
    server->json("GET", summaryCommitPath + QStringLiteral("/check-runs"), mixedCheckRuns);
    server->json("GET", summaryCommitPath + QStringLiteral("/status"), R"({"message":"Server Error"})", 500);

    EXPECT_THROW(summary({}), GitHubAPIError);
}

TEST_F(ChecksSummaryOverFake, TheOneLineCountsInTheFixedOrder)
{
    serve(mixedCheckRuns, mixedStatuses);

    // The same counts as in the detailed summary of this data, where the runs are served in
    // another order.
    EXPECT_EQ(line(summarySHA),
              "3 failed, 1 cancelled, 2 running, 2 passed (github_checks with this number has the details)");
    // Without a SHA there is nothing to ask for: the two requests counted below both belong to the
    // call above.
    EXPECT_EQ(line(QString()), "unknown");
    // The line reads no annotations.
    EXPECT_EQ(server->requests().size(), 2);
}

TEST_F(ChecksSummaryOverFake, TheOneLineSaysWhenNothingReportedAndWhenAReadFailed)
{
    // A list in place of the object, and an object without statuses: both read as nothing
    // reported, not as a failure.
    serve(R"([])", R"({})");
    EXPECT_EQ(line(summarySHA), "none reported");

    // Sets new answers for the same two paths, so the next line sees a readable list of check runs
    // and a failing status read.
    server->json("GET", summaryCommitPath + QStringLiteral("/check-runs"), mixedCheckRuns);
    server->json("GET", summaryCommitPath + QStringLiteral("/status"), R"({"message":"Server Error"})", 500);
    // Here the same failure that makes the summary throw comes back as text, with the reason in
    // brackets.
    const QString failed = line(summarySHA);
    EXPECT_TRUE(failed.startsWith(QStringLiteral("could not be read (GitHub"))) << failed.toStdString();
    // The reason tells which of the two reads failed.
    EXPECT_TRUE(failed.contains(QStringLiteral("the statuses of commit 3f2c1ab"))) << failed.toStdString();
    EXPECT_TRUE(failed.endsWith(QStringLiteral(")")));
}
