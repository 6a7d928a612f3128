/*
 * Checks viewPullRequest, which gathers everything about one pull request into a single text. It
 * first reads the pull request itself, then its files, conversation, review comments and reviews
 * side by side, and asks a callback for the checks line. The fixture answers these reads from a
 * fake server and records what the callback was asked. An error in a list read fails the whole
 * view and ends the reads still open. The last test covers the two reads about a commit's checks,
 * which are called directly.
 */
#include "FakeGitHubServer.h"
#include "FakeGitHubSignIn.h"
#include "PullRequestTesting.h"

#include "GitHub/GitHubAPIError.h"
#include "ToolEngine/VidivToolManager.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using namespace std::chrono_literals;
using gittesting::qs;
using pullrequesttesting::octoRepo;
using testsupport::FakeGitHubServer;
using testsupport::runTask;

namespace {

// Wraps a finished text in a task, as the callback must return one. The text is taken by value, so
// the coroutine holds its own copy and does not depend on the lambda that called it.
QCoro::Task<QString> readyText(QString text)
{
    co_return text;
}

// The pull request view against a fake GitHub, with a checks line that
// records what it was asked about.
class PullRequestView : public ::testing::Test {
protected:
    void SetUp() override { signIn->setToken(qs("gho_test_token")); }

    // The rest is appended as written, so pullPath(12, "/files") gives
    // "/repos/octo/repo/pulls/12/files".
    QString pullPath(int number, const char* rest = "") const
    {
        return qs("/repos/octo/repo/pulls/") + QString::number(number) + qs(rest);
    }

    // Empty lists for every read of the pull request, so a test serves only what it shows.
    void serveEmptyLists(int number)
    {
        // A test calls this first and then sets its own answer for a single list, which replaces
        // the empty one.
        server->json("GET", pullPath(number, "/files"), "[]");
        // GitHub keeps a pull request's conversation under issues; the "/comments" path under
        // pulls holds the review comments on the code.
        server->json("GET", qs("/repos/octo/repo/issues/") + QString::number(number) + qs("/comments"), "[]");
        server->json("GET", pullPath(number, "/comments"), "[]");
        server->json("GET", pullPath(number, "/reviews"), "[]");
    }

    QString view(int number)
    {
        return runTask(VidivToolManager::viewPullRequest(number, octoRepo, checksLine));
    }

    testsupport::ScopedGitHubSignIn signIn;
    // Declared before api, which is built from it and is therefore released first.
    std::unique_ptr<FakeGitHubServer> server = FakeGitHubServer::start();
    testsupport::ScopedGitHubAPI api{*server};
    QStringList checksAskedAbout;
    // Stands in for the real checks lookup. It notes the full question, as "sha owner/name", and
    // answers "unknown" for an empty sha, so a test can see that a head without a commit id
    // reaches it as an empty string.
    VidivToolManager::PullRequestChecksLine checksLine = [this](QString sha, QString owner, QString name,
                                                                CancellationToken) {
        checksAskedAbout.append(sha + u' ' + owner + u'/' + name);
        return readyText(sha.isEmpty() ? qs("unknown") : qs("2 passed, 1 failed"));
    };
};

} // namespace

TEST_F(PullRequestView, ShowsEverythingAboutAPullRequestInOneText)
{
    // The reviewer without a login and the label without a name are there to be left out. The body
    // has blanks around it that must be trimmed, while its inner empty line stays.
    server->json("GET", pullPath(12), R"({
        "number":12,"title":"Add login","html_url":"https://github.com/octo/repo/pull/12","state":"open",
        "draft":false,"user":{"login":"ada"},
        "head":{"ref":"feature/login","sha":"abcdef1234567890","repo":{"full_name":"octo/repo"}},
        "base":{"ref":"main"},"commits":3,"additions":40,"deletions":5,"changed_files":3,
        "mergeable_state":"dirty","mergeable":false,
        "requested_reviewers":[{"login":"cy"},{"name":"no login"}],
        "labels":[{"name":"bug"},{"color":"red"},{"name":"ui"}],
        "body":"  Adds the login screen.\n\nCloses #3.\n  "})");
    // The link to a next page is not followed; it only leads to the note that there are more
    // files. The renamed file must show both its old and its new name.
    server->json("GET", pullPath(12, "/files"), R"([
        {"status":"added","filename":"src/Login.cpp","additions":30,"deletions":0},
        {"status":"renamed","filename":"src/New.h","previous_filename":"src/Old.h","additions":2,"deletions":1},
        {"status":"modified","filename":"README.md","additions":8,"deletions":4}])",
                 200, FakeGitHubServer::nextPageLink(server->url(pullPath(12, "/files?page=2"))));
    server->json("GET", qs("/repos/octo/repo/issues/12/comments"), R"([
        {"id":101,"user":{"login":"bob"},"created_at":"2024-05-01T09:30:12Z","body":"  Looks good so far.\n"},
        {"id":103,"user":{"login":"ada"},"created_at":"2024-05-02T10:00:00Z","body":"Thanks!"}])");
    // Reviews and conversation comments are merged by time. Review 201 has the same time as
    // comment 101 and comes after it. Review 202 is a comment with a blank body, so it is dropped
    // and the conversation counts 4 entries, not 5.
    server->json("GET", pullPath(12, "/reviews"), R"([
        {"id":201,"user":{"login":"bob"},"state":"APPROVED","submitted_at":"2024-05-01T09:30:12Z","body":"Ship it"},
        {"id":202,"user":{"login":"dee"},"state":"COMMENTED","submitted_at":"2024-05-01T12:00:00Z","body":"  "},
        {"id":203,"user":{"login":"bob"},"state":"CHANGES_REQUESTED","submitted_at":"2024-05-03T08:15:00Z",
         "body":"One more thing."}])");
    // Only the last three lines of a diff hunk are quoted, so 301 shows +b, +c and +d. The null
    // position marks 303 as outdated, and its line comes from original_line, 7. Comment 304
    // answers an absent comment: it is counted in the 4 but forms no thread and is not shown.
    server->json("GET", pullPath(12, "/comments"), R"([
        {"id":301,"path":"src/Login.cpp","line":14,"position":5,"diff_hunk":"@@ -0,0 +1,14 @@\n+a\n+b\n+c\n+d",
         "user":{"login":"bob"},"body":"Why here?"},
        {"id":302,"in_reply_to_id":301,"user":{"login":"ada"},"body":"Because.\n"},
        {"id":303,"path":"README.md","line":null,"original_line":7,"position":null,
         "diff_hunk":"@@ -5,3 +5,3 @@\n old","user":{"login":"cy"},"body":"Typo"},
        {"id":304,"in_reply_to_id":999,"user":{"login":"dee"},"body":"orphan"}])",
                 200, FakeGitHubServer::nextPageLink(server->url(pullPath(12, "/comments?page=2"))));

    // The whole text is compared, so order, blank lines and indentation all count. Bob approved
    // and later requested changes, so the Reviews line has only the later verdict, while the
    // conversation keeps both.
    EXPECT_EQ(view(12), qs(R"(Pull request #12 in octo/repo: Add login
https://github.com/octo/repo/pull/12
State: open · by @ada · feature/login → main
Commits: 3 · +40 −5 in 3 files · head abcdef1
Mergeable: no, it has conflicts with main
Checks: 2 passed, 1 failed
Reviews: @bob requested changes; waiting on @cy
Labels: bug, ui

Description:
Adds the login screen.

Closes #3.

Files changed (3):
A src/Login.cpp (+30 −0)
R src/Old.h → src/New.h (+2 −1)
M README.md (+8 −4)
(More files beyond these 100; check the branch out to see them all.)

Conversation (4):
[comment 101] @bob, 2024-05-01 09:30:
Looks good so far.
[review 201] @bob approved, 2024-05-01 09:30:
Ship it
[comment 103] @ada, 2024-05-02 10:00:
Thanks!
[review 203] @bob requested changes, 2024-05-03 08:15:
One more thing.

Review comments (4, in 2 threads); reply to one with action comment and reply_to set to its [comment N]:
src/Login.cpp, line 14:
    +b
    +c
    +d
  [comment 301] @bob: Why here?
    ↳ [comment 302] @ada: Because.

README.md, line 7 (outdated: the code has changed since):
    @@ -5,3 +5,3 @@
     old
  [comment 303] @cy: Typo
(More review comments beyond these 100.))"));
    // The callback is asked once and gets the full commit id, not the seven characters shown in
    // the text.
    EXPECT_EQ(checksAskedAbout, QStringList{qs("abcdef1234567890 octo/repo")});
    // One read for each list, even where a next page was offered, and with 100 entries asked for,
    // the number that the "beyond these 100" notes mention.
    for (const char* list : {"/files", "/comments", "/reviews"}) {
        const auto reads = server->requests("GET", pullPath(12, list));
        ASSERT_EQ(reads.size(), 1) << list;
        EXPECT_EQ(reads[0].query.toString(), qs("per_page=100")) << list;
    }
}

// Nearly every field is left out, to pin down what stands in for it: "?" for the author and the
// base, 0 for the counts, and "(none)" for the blank description.
TEST_F(PullRequestView, AnEmptyClosedPullRequestShowsItsDefaults)
{
    // A closed pull request gets no Mergeable line, even though the merge state given here is
    // "clean". A null repo means that the fork is gone.
    server->json("GET", pullPath(13), R"({"state":"closed","head":{"ref":"patch-1","repo":null},
                                          "mergeable_state":"clean","body":" \n "})");
    serveEmptyLists(13);
    // A status other than added or renamed is marked M, as "copied" is here, and a file without a
    // name is shown as "?".
    server->json("GET", pullPath(13, "/files"), R"([{"status":"copied"}])");
    // A lone reply whose parent is not in the list opens no thread, so the section reads "none".
    server->json("GET", pullPath(13, "/comments"), R"([{"id":5,"in_reply_to_id":4,"body":"a reply"}])");
    // A plain comment with a blank body adds nothing to the conversation and no Reviews line.
    server->json("GET", pullPath(13, "/reviews"), R"([{"id":6,"state":"COMMENTED","body":"  "}])");

    // The title and the head's short id are empty.
    EXPECT_EQ(view(13), qs("Pull request #13 in octo/repo: \n"
                           "\n"
                           "State: closed · by @? · (deleted fork):patch-1 → ?\n"
                           "Commits: 0 · +0 −0 in 0 files · head \n") +
                            qs(R"(Checks: unknown

Description:
(none)

Files changed (1):
M ? (+0 −0)

Conversation: none.

Review comments: none.)"));
}

// The repository is put before the branch only when it is not the target itself. That comparison
// ignores case, so "Octo/Repo" counts as octo/repo and just "fix" is shown. Without a ref the head
// is "?", with no prefix.
TEST_F(PullRequestView, TheHeadNamesTheForkItComesFrom)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"ref":"fix","repo":{"full_name":"Octo/Repo"}})", "fix"},
        {R"({"ref":"fix","repo":{"full_name":"someone/repo"}})", "someone/repo:fix"},
        {R"({"ref":"fix"})", "(deleted fork):fix"},
        {R"({"repo":{"full_name":"octo/repo"}})", "?"},
    };
    int number = 20;
    for (const auto& [head, shown] : cases) {
        // Each case gets its own number, 21 to 24, so it cannot be answered with another case's
        // pull request.
        ++number;
        server->json("GET", pullPath(number),
                     QByteArray(R"({"state":"open","draft":true,"user":{"login":"ada"},"base":{"ref":"dev"},"head":)") +
                         head + '}');
        serveEmptyLists(number);
        const QStringList lines = view(number).split(u'\n');
        ASSERT_GT(lines.size(), 4);
        EXPECT_EQ(lines[2], qs("State: open (draft) · by @ada · ") + qs(shown) + qs(" → dev")) << head;
        // The answer has neither a merge state nor a flag. An open pull request still gets the
        // line, saying that it is not yet known.
        EXPECT_EQ(lines[4], qs("Mergeable: not yet known (GitHub is still working it out)")) << head;
    }
}

// Only the review comments fail. The view must not show a text with that section left out; it
// throws the error, which names the pull request.
TEST_F(PullRequestView, AFailedReadFailsTheViewWithItsError)
{
    server->json("GET", pullPath(14), R"({"state":"open","head":{"sha":"0123456789"}})");
    serveEmptyLists(14);
    server->json("GET", pullPath(14, "/comments"), R"({"message":"Server Error"})", 502);

    try {
        view(14);
        ADD_FAILURE() << "the view did not fail";
    } catch (const GitHubAPIError& error) {
        EXPECT_EQ(error.status(), 502);
        EXPECT_TRUE(error.description().contains(qs("pull request #14 in octo/repo"))) << qPrintable(error.description());
    }
}

// The pull request's 404 leads to the issue lookup and the refusal. Neither the checks nor the
// files may be asked for, since there is no pull request to show.
TEST_F(PullRequestView, AnIssueNumberIsRefusedBeforeAnythingElseIsRead)
{
    server->json("GET", pullPath(3), R"({"message":"Not Found"})", 404);
    server->json("GET", qs("/repos/octo/repo/issues/3"), R"({"number":3,"title":"Login fails"})");

    EXPECT_EQ(pullrequesttesting::toolRefusalOf(VidivToolManager::viewPullRequest(3, octoRepo, checksLine)),
              qs("#3 in octo/repo is an issue, not a pull request: \"Login fails\"."));
    EXPECT_TRUE(checksAskedAbout.isEmpty());
    EXPECT_TRUE(server->requests("GET", pullPath(3, "/files")).isEmpty());
}

TEST_F(PullRequestView, TheListsAreReadAtTheSameTime)
{
    server->json("GET", pullPath(15), R"({"state":"open","head":{"sha":"0123456789"}})");
    serveEmptyLists(15);
    // Neither the files nor the reviews are answered before both have been
    // asked for, so reads made one after another would never end.
    std::shared_ptr<testsupport::HttpResponder> files;
    // Keeping the responder is what allows the answer to be sent later, after the route's handler
    // has returned.
    std::shared_ptr<testsupport::HttpResponder> reviews;
    // Both handlers call this, so the two requests may come in either order: the first finds the
    // other responder still null and leaves, the second answers both.
    auto answerOnceBothAsked = [&files, &reviews] {
        if (!files || !reviews)
            return;
        files->respondJson(200, R"([{"status":"added","filename":"late.txt"}])");
        reviews->respondJson(200, "[]");
    };
    server->route("GET", pullPath(15, "/files"),
                  [&](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                      // Stored before the call below, which tests it.
                      files = std::move(responder);
                      answerOnceBothAsked();
                  });
    server->route("GET", pullPath(15, "/reviews"),
                  [&](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                      reviews = std::move(responder);
                      answerOnceBothAsked();
                  });

    // The file name served late must be in the text, so the view waited for the delayed answer.
    EXPECT_TRUE(view(15).contains(qs("\nA late.txt (+0 −0)\n")));
}

// The files read fails while the reviews read is left open. The view must end with the 500 and not
// wait for the open read.
TEST_F(PullRequestView, AFailedReadStopsTheReadsStillRunning)
{
    server->json("GET", pullPath(16), R"({"state":"open","head":{"sha":"0123456789"}})");
    serveEmptyLists(16);
    server->json("GET", pullPath(16, "/files"), R"({"message":"Server Error"})", 500);
    // Never answered, and the client's time limit is past the hang limit:
    // only cancelling the read ends the view.
    api.lengthenTimeLimits();
    server->route("GET", pullPath(16, "/reviews"),
                  [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder>) {});

    try {
        view(16);
        ADD_FAILURE() << "the view did not fail";
    } catch (const GitHubAPIError& error) {
        // The status has to be the one from the failed read, not an error from the read that was
        // cancelled because of it.
        EXPECT_EQ(error.status(), 500);
    }
}

// Both functions hand back the response with its bytes as received, without reading the JSON. Only
// the check runs carry a page size.
TEST_F(PullRequestView, TheCommitReadsAskForOnePageOfCheckRunsAndTheWholeStatus)
{
    server->json("GET", qs("/repos/octo/repo/commits/abc123/check-runs"), R"({"total_count":0})");
    server->json("GET", qs("/repos/octo/repo/commits/abc123/status"), R"({"state":"pending"})");
    const QString what = qs("the checks of commit abc123");

    const GitHubAPI::Response runs = runTask(VidivToolManager::checkRuns(octoRepo, qs("abc123"), what));
    const GitHubAPI::Response status = runTask(VidivToolManager::combinedStatus(octoRepo, qs("abc123"), what));

    EXPECT_EQ(runs.data, QByteArray(R"({"total_count":0})"));
    EXPECT_EQ(status.data, QByteArray(R"({"state":"pending"})"));
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(QString::fromUtf8(requests[0].target), qs("/repos/octo/repo/commits/abc123/check-runs?per_page=100"));
    EXPECT_EQ(QString::fromUtf8(requests[1].target), qs("/repos/octo/repo/commits/abc123/status"));

    // A commit id that is not one cannot lead the request elsewhere.
    EXPECT_THROW(runTask(VidivToolManager::combinedStatus(octoRepo, qs(".."), what)), GitHubAPIError);
    EXPECT_THROW(runTask(VidivToolManager::combinedStatus(octoRepo, qs("a/b?c"), what)), GitHubAPIError);
    // The slash and the question mark arrive encoded, so "a/b?c" stays one path segment and cannot
    // start a query. No answer is set for that path, which is why the call above throws even
    // though the request was sent.
    EXPECT_EQ(QString::fromUtf8(server->requests().last().target), qs("/repos/octo/repo/commits/a%2Fb%3Fc/status"));
}
