/*
 * Covers mergePullRequest and the helpers behind it, which word refusals and delete the merged
 * branch. A merge first reads the pull request and refuses what cannot be merged, then sends a PUT
 * tied to the head commit it has read, and may finish by deleting the branch. Tests script a reply
 * for each of these steps and check both the text and which requests were sent. Table-driven tests
 * reuse the server between rows, so replies are replaced and, where requests are counted, the
 * record is cleared.
 */
#include "PullRequestActionTesting.h"

using namespace pullrequesttesting;

namespace {

using PullRequestMerge = PullRequestActionTest;

const QString mergedPullPath = QStringLiteral("/repos/octo/repo/pulls/12");
const QString mergePath = QStringLiteral("/repos/octo/repo/pulls/12/merge");
// Stands in the scripted pull request as its head commit and must come back unchanged in the body
// of the merge request.
const QString headSHA = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// An open pull request from a branch of octo/repo into main.
Json openPullRequest(const QString& headRef = QStringLiteral("feature"), const char* headRepository = "octo/repo")
{
    // The defaults describe a pull request that nothing keeps from merging; a test changes just
    // the field it is about.
    Json pullRequest = Json::parse(R"({"number":12,"state":"open","draft":false,"merged":false,
                                       "mergeable_state":"clean","base":{"ref":"main"}})");
    pullRequest["head"] = Json::object();
    pullRequest["head"]["ref"] = headRef.toStdString();
    pullRequest["head"]["sha"] = headSHA.toStdString();
    // A null headRepository gives a JSON null, which is how GitHub reports a head whose repository
    // no longer exists.
    pullRequest["head"]["repo"] = headRepository ? Json::parse(std::string(R"({"full_name":")") + headRepository + "\"}")
                                                 : Json();
    return pullRequest;
}

QByteArray bytes(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// Builds the error that a reply with this status and message would produce, so expected texts can
// be taken from its description. The what argument names the thing asked for and must match the
// production wording when descriptions are compared.
GitHubAPIError gitHubRefusal(int status, const char* message,
                             const QString& what = QStringLiteral("pull request #12 in octo/repo"))
{
    HttpResponse response;
    response.status = status;
    response.body = QByteArray(R"({"message":")") + message + "\"}";
    return GitHubAPIError::fromResponse(response, what, QStringLiteral("octo"));
}

} // namespace

TEST_F(PullRequestMerge, MergesAtTheHeadItLookedAtAndDeletesTheBranchWithItsNameEncoded)
{
    // The branch name holds a slash, a space and a #. Left unescaped in an address, the # would
    // start the fragment and cut the name short.
    server->json("GET", mergedPullPath, bytes(openPullRequest(QStringLiteral("fix#1/a b"))));
    server->json("PUT", mergePath, R"({"sha":"fedcba9876543210","merged":true,"message":"Pull Request successfully merged"})");
    // Written as a route because a successful deletion answers 204 with an empty body. The path is
    // matched in its decoded form; the encoded one is checked further down.
    server->route("DELETE", QStringLiteral("/repos/octo/repo/git/refs/heads/fix#1/a b"),
                  [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                      responder->respond(204, QByteArray());
                  });

    const QString answer =
        answerOf(VidivToolManager::mergePullRequest(12, arguments(R"({"delete_branch":true})"), target, preflight()));

    // The merge commit is shortened to seven characters: fedcba9876543210 is shown as fedcba9.
    EXPECT_EQ(answer, QStringLiteral("Merged #12 into main (merge) as fedcba9.\n"
                                     "Deleted the branch fix#1/a b on GitHub.\n"
                                     "The local main does not have this yet; git_pull on main brings it in."));
    ASSERT_EQ(sent("PUT", mergePath).size(), 1);
    // Sending the head's sha lets GitHub refuse the merge if someone has pushed since the pull
    // request was read.
    EXPECT_EQ(sent("PUT", mergePath)[0].body, QByteArray(R"({"merge_method":"merge","sha":")") + headSHA.toLatin1() + "\"}");
    const auto deletions = server->requests("DELETE", QStringLiteral("/repos/octo/repo/git/refs/heads/fix#1/a b"));
    ASSERT_EQ(deletions.size(), 1);
    // The # becomes %23 and the space %20, but the slash stays, since it separates the parts of
    // the ref.
    EXPECT_EQ(deletions[0].target, "/repos/octo/repo/git/refs/heads/fix%231/a%20b");
}

TEST_F(PullRequestMerge, SendsTheMethodAndCommitTextsAndReportsEveryDeletionOutcome)
{
    // A row pairs a call and a pull request with the line that reports the deletion and the exact
    // body expected in the PUT.
    struct Case {
        const char* call;
        Json pullRequest;
        int deletionStatus; // 0: no deletion route is asked for
        QString middleLine;
        QByteArray mergeBody;
    };
    // Goes last in every expected body because the keys are in alphabetical order and sha follows
    // merge_method.
    const QByteArray shaField = "\"sha\":\"" + headSHA.toLatin1() + "\"";
    // In order: a branch that is already gone, a fork, a head without a repository, which is
    // treated like a fork, and a deletion that fails. In the first row the title is trimmed, while
    // the empty commit message is sent as an empty string instead of being left out. The last row
    // shows that a failed deletion does not turn a finished merge into a failure.
    const std::vector<Case> cases{
        {R"({"method":"squash","commit_title":" Squashed ","commit_message":"","delete_branch":true})", openPullRequest(), 422,
         QStringLiteral("The branch feature was already gone from GitHub (the repository may delete merged branches itself)."),
         R"({"commit_message":"","commit_title":"Squashed","merge_method":"squash",)" + shaField + "}"},
        {R"({"method":"rebase","delete_branch":true})", openPullRequest(QStringLiteral("feature"), "someone/repo"), 0,
         QStringLiteral("The branch belongs to a fork, so it was left for its owner to delete."),
         R"({"merge_method":"rebase",)" + shaField + "}"},
        {R"({"delete_branch":true})", openPullRequest(QStringLiteral("feature"), nullptr), 0,
         QStringLiteral("The branch belongs to a fork, so it was left for its owner to delete."),
         R"({"merge_method":"merge",)" + shaField + "}"},
        {R"({"delete_branch":true})", openPullRequest(), 500,
         QStringLiteral("The pull request is merged, but the branch feature could not be deleted: ")
             + gitHubRefusal(500, "Server Error", QStringLiteral("the branch feature in octo/repo")).description(),
         R"({"merge_method":"merge",)" + shaField + "}"},
    };
    for (const Case& row : cases) {
        // Without this, the PUT and DELETE counts below would include the requests of earlier
        // rows.
        server->clearRequests();
        server->json("GET", mergedPullPath, bytes(row.pullRequest));
        // The reply has no sha, so the first line of the answer ends in "as ." for these rows.
        server->json("PUT", mergePath, R"({"merged":true})");
        // Scripted even for rows that expect no deletion, with 500 in place of 0. The message is
        // the same for 422 and 500, so it is the status that tells "already gone" from a real
        // failure.
        server->json("DELETE", QStringLiteral("/repos/octo/repo/git/refs/heads/feature"), R"({"message":"Server Error"})",
                     row.deletionStatus ? row.deletionStatus : 500);

        const QStringList lines =
            answerOf(VidivToolManager::mergePullRequest(12, arguments(row.call), target, preflight())).split(u'\n');

        ASSERT_EQ(lines.size(), 3) << row.call;
        // Read back from the expected body so that a row does not have to state its method twice.
        const QString method = QString::fromStdString(Json::parse(row.mergeBody.toStdString())["merge_method"].get<std::string>());
        EXPECT_EQ(lines[0], QStringLiteral("Merged #12 into main (") + method + QStringLiteral(") as .")) << row.call;
        EXPECT_EQ(lines[1], row.middleLine) << row.call;
        // value(0) gives an empty request when none was sent, so the row fails on the comparison
        // instead of reading past the end of the list.
        EXPECT_EQ(sent("PUT", mergePath).value(0).body, row.mergeBody) << row.call;
        EXPECT_EQ(server->requests("DELETE", QStringLiteral("/repos/octo/repo/git/refs/heads/feature")).size(),
                  row.deletionStatus ? 1 : 0)
            << row.call;
    }
}

TEST_F(PullRequestMerge, RefusesWhatCannotBeMergedBeforeAskingGitHubTo)
{
    // The change is a JSON object laid over the default pull request, replacing the fields that it
    // names.
    struct Case {
        const char* change;
        QString refusal;
    };
    // The states that can be told from the pull request itself. The refusals name the step that
    // would clear the obstacle, and the two that need another action leave it to the user's wish.
    const std::vector<Case> cases{
        {R"({"state":"closed"})", QStringLiteral("#12 is closed without being merged. It would have to be reopened (action "
                                                 "update, state open) first, if the user wants that.")},
        {R"({"draft":true})", QStringLiteral("#12 is a draft, and drafts cannot be merged. Mark it ready for review (action "
                                             "update, ready true) first, if the user wants that.")},
        {R"({"mergeable_state":"dirty"})",
         QStringLiteral("#12 has conflicts with main. Resolve them on its branch: check it out, merge origin/main into it "
                        "(git_fetch, then git_merge), resolve the conflicts, commit and push. Then merge.")},
    };
    for (const Case& row : cases) {
        Json pullRequest = openPullRequest();
        pullRequest.update(Json::parse(row.change));
        server->json("GET", mergedPullPath, bytes(pullRequest));
        EXPECT_EQ(refusalOf(VidivToolManager::mergePullRequest(12, arguments("{}"), target, preflight())), row.refusal)
            << row.change;
    }

    // Clears the GETs of the loop, so the check below proves that a bad method is refused before
    // the pull request is even read. Methods are matched with their case, hence "Squash" fails.
    server->clearRequests();
    EXPECT_EQ(refusalOf(VidivToolManager::mergePullRequest(12, arguments(R"({"method":"Squash"})"), target, preflight())),
              QStringLiteral("method must be merge, squash or rebase."));
    EXPECT_TRUE(server->requests().isEmpty());

    // A merged pull request is also closed, so merged has to be looked at before state; otherwise
    // this would give the "closed without being merged" refusal. The answer is a plain statement,
    // and the request to delete the branch is not carried out.
    Json merged = openPullRequest();
    merged["merged"] = true;
    merged["state"] = "closed";
    server->json("GET", mergedPullPath, bytes(merged));
    EXPECT_EQ(answerOf(VidivToolManager::mergePullRequest(12, arguments(R"({"delete_branch":true})"), target, preflight())),
              QStringLiteral("#12 is already merged into main."));
    EXPECT_TRUE(sent("PUT", mergePath).isEmpty());
    EXPECT_TRUE(server->requests("DELETE", QStringLiteral("/repos/octo/repo/git/refs/heads/feature")).isEmpty());
}

TEST_F(PullRequestMerge, GitHubsRefusalsBecomeSentencesThatSayWhatToDo)
{
    struct Case {
        int status;
        const char* message;
        QString refusal; // without the quoted message that ends every sentence
    };
    // The 405 rows share a status and differ by wording, which decides the sentence. "BEHIND" in
    // capitals shows that case does not matter there. In the status check row the quotes are
    // escaped twice, because the message is pasted into JSON text and has to remain valid there.
    const std::vector<Case> cases{
        {405, "Merge commits are not allowed on this repository.",
         QStringLiteral("octo/repo does not allow merging with method merge. Use method squash or rebase. ")},
        {409, "Head branch was modified. Review and try the merge again.",
         QStringLiteral("Someone pushed to #12 since it was looked at, so it was not merged. View it again and check the "
                        "new commits before merging. ")},
        {405, "Merging is not allowed: at least 1 approving review is required by reviewers with write access.",
         QStringLiteral("#12 needs approving reviews before main accepts it; the branch protection rules require them. "
                        "Tell the user. ")},
        {405, "Required status check \\\"ci\\\" is expected.",
         QStringLiteral("#12 cannot be merged until required checks pass (github_checks with number 12 shows them). ")},
        {405, "Head branch is BEHIND the base.",
         QStringLiteral("#12 must be brought up to date with main first: merge origin/main into its branch and push. ")},
        {405, "Pull Request is not mergeable",
         QStringLiteral("#12 cannot be merged cleanly into main: resolve the conflicts on its branch, push, then merge. ")},
    };
    server->json("GET", mergedPullPath, bytes(openPullRequest()));
    for (const Case& row : cases) {
        server->json("PUT", mergePath, QByteArray(R"({"message":")") + row.message + "\"}", row.status);
        // Undoes the JSON escaping for the expected text: \"ci\" in the scripted body is quoted to
        // the user as "ci".
        const QString said = QStringLiteral("GitHub said: \"") + QString::fromUtf8(row.message).replace(QStringLiteral("\\\""), QStringLiteral("\"")) + QStringLiteral("\".");
        EXPECT_EQ(refusalOf(VidivToolManager::mergePullRequest(12, arguments("{}"), target, preflight())), row.refusal + said)
            << row.message;
    }

    // A 422 with unknown wording is still a refusal and carries the error's own description. The
    // 502 after it is a server failure, not a decision about this pull request, so it passes
    // through as an API failure with its status.
    server->json("PUT", mergePath, R"({"message":"Something else"})", 422);
    EXPECT_EQ(refusalOf(VidivToolManager::mergePullRequest(12, arguments("{}"), target, preflight())),
              gitHubRefusal(422, "Something else").description());
    server->json("PUT", mergePath, R"({"message":"Server Error"})", 502);
    const auto failure = apiFailureOf(VidivToolManager::mergePullRequest(12, arguments("{}"), target, preflight()));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->status(), 502);
}

TEST_F(PullRequestMerge, TheMethodRowProposesTheOtherTwoInOrder)
{
    // The refused method is taken out of merge, squash, rebase and the other two keep that order.
    // The sentence names the method that was passed in: the squash case says squash although
    // GitHub's message speaks of rebase.
    for (const auto& [method, others] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("squash"), QStringLiteral("merge or rebase")},
             {QStringLiteral("rebase"), QStringLiteral("merge or squash")}}) {
        const GitHubAPIError refused = gitHubRefusal(405, "Rebase merges are not allowed on this repository.");
        EXPECT_EQ(VidivToolManager::mergeRefusalText(refused, 12, method, QStringLiteral("main"), target),
                  QStringLiteral("octo/repo does not allow merging with method ") + method + QStringLiteral(". Use method ")
                      + others + QStringLiteral(". GitHub said: \"Rebase merges are not allowed on this repository.\"."));
    }
    // "Not allowed" alone must not be taken for a forbidden method. This message names no merge
    // method, so the word "checks" leads to the sentence about required checks.
    const GitHubAPIError noMethodWord = gitHubRefusal(405, "Not allowed while checks are pending");
    EXPECT_TRUE(VidivToolManager::mergeRefusalText(noMethodWord, 12, QStringLiteral("merge"), QStringLiteral("main"), target)
                    .startsWith(QStringLiteral("#12 cannot be merged until required checks pass")));
}

TEST_F(PullRequestMerge, ABranchNameThatWouldClimbOutOfItsRefIsNeverDeleted)
{
    // Below refs/heads/, topic/../../heads/main climbs two levels and resolves to refs/heads/main,
    // so a DELETE could hit main instead of the topic branch. The head's repository is octo/repo
    // itself, which keeps the fork rule from ending the call early.
    const Json head = Json::parse(R"({"ref":"topic/../../heads/main","repo":{"full_name":"octo/repo"}})");

    EXPECT_EQ(answerOf(VidivToolManager::deleteMergedBranch(head, QStringLiteral("topic/../../heads/main"), owner, name)),
              QStringLiteral("The pull request is merged, but the branch topic/../../heads/main could not be deleted: Could "
                             "not form a GitHub address for the branch topic/../../heads/main in octo/repo."));
    // The address is rejected while it is being formed, so nothing is sent. The merge has already
    // happened by then, which is why this is an answer and not a refusal.
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(PullRequestMerge, ANumberThatNamesAnIssueIsRefusedBeforeAnyMerge)
{
    // Issues and pull requests share one series of numbers on GitHub. After the 404 the same
    // number is looked up as an issue, whose title then goes into the refusal in place of a bare
    // "Not Found".
    server->json("GET", mergedPullPath, R"({"message":"Not Found"})", 404);
    server->json("GET", QStringLiteral("/repos/octo/repo/issues/12"), R"({"number":12,"title":"Crash on launch"})");

    EXPECT_EQ(refusalOf(VidivToolManager::mergePullRequest(12, arguments("{}"), target, preflight())),
              QStringLiteral("#12 in octo/repo is an issue, not a pull request: \"Crash on launch\"."));
    EXPECT_TRUE(sent("PUT", mergePath).isEmpty());
}
