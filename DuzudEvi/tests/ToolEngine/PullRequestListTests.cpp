/*
 * Checks how listPullRequests turns one page of GitHub's list into text: a heading with the count,
 * a line for each pull request and, when the reply links to a next page, a closing note. The state
 * argument shapes both the query and the heading, while mine filters the fetched page by the
 * signed-in account. Tests script the page, compare the text and look at the recorded query. Bad
 * arguments and cancellation have to stop the call before the server is asked.
 */
#include "PullRequestActionTesting.h"

using namespace pullrequesttesting;

namespace {

using PullRequestList = PullRequestActionTest;

const QString pullRequestsPath = QStringLiteral("/repos/octo/repo/pulls");

} // namespace

TEST_F(PullRequestList, AnswersOneLinePerPullRequestInGitHubsOrderWithTheirTags)
{
    // The first three entries cover open, closed draft and merged. The last has missing fields and
    // wrong types, and must yield a line of placeholders instead of failing the whole list.
    server->json("GET", pullRequestsPath, R"([
        {"number":7,"title":"Speed up search","head":{"ref":"fast"},"base":{"ref":"main"},"user":{"login":"ada"},
         "draft":false,"merged_at":null,"state":"open","updated_at":"2026-12-01T10:00:00Z"},
        {"number":3,"title":"Closed draft","head":{"ref":"wip"},"base":{"ref":"dev"},"user":{"login":"bo"},
         "draft":true,"state":"closed","updated_at":"2026-11-30T09:00:00Z"},
        {"number":2,"title":"Landed","head":{"ref":"x"},"base":{"ref":"main"},"user":{"login":"cy"},
         "merged_at":"2026-11-02T00:00:00Z","state":"closed","updated_at":"2026-11-02T00:00:00Z"},
        {"title":7,"head":null,"user":{"login":5},"draft":"true","state":"open"}
    ])");

    const QString answer = answerOf(VidivToolManager::listPullRequests(arguments(R"({"state":" all "})"), owner, name));

    // Entries keep the order of the reply. An open state adds no tag, and merged_at makes #2 read
    // "merged" rather than "closed". Times are cut to the day: 2026-12-01T10:00:00Z becomes
    // 2026-12-01. In the last line the number becomes 0, the title is empty, unknown names show as
    // ?, and the string "true" does not count as draft.
    EXPECT_EQ(answer, QStringLiteral("4 pull requests in octo/repo, most recently updated first:\n"
                                     "#7 Speed up search \u2014 fast \u2192 main, @ada, updated 2026-12-01\n"
                                     "#3 Closed draft \u2014 wip \u2192 dev, @bo, draft, closed, updated 2026-11-30\n"
                                     "#2 Landed \u2014 x \u2192 main, @cy, merged, updated 2026-11-02\n"
                                     "#0  \u2014 ? \u2192 ?, @?, updated "));
    ASSERT_EQ(sent("GET", pullRequestsPath).size(), 1);
    // The order promised in the heading comes from this query, as does the limit of 100. The state
    // was given as " all " and is sent trimmed.
    EXPECT_EQ(sent("GET", pullRequestsPath)[0].target, "/repos/octo/repo/pulls?direction=desc&per_page=100&sort=updated&state=all");
}

TEST_F(PullRequestList, CountsStatesAndSaysWhenNothingIsLeft)
{
    server->json("GET", pullRequestsPath, R"([{"number":1,"title":"One","head":{"ref":"a"},"base":{"ref":"main"},
                                        "user":{"login":"ada"},"state":"closed","updated_at":"2026-01-02"}])");
    // One entry gives the singular, and the requested state appears in the heading.
    EXPECT_EQ(answerOf(VidivToolManager::listPullRequests(arguments(R"({"state":"closed"})"), owner, name)),
              QStringLiteral("1 closed pull request in octo/repo, most recently updated first:\n"
                             "#1 One \u2014 a \u2192 main, @ada, closed, updated 2026-01-02"));

    server->json("GET", pullRequestsPath, "[]");
    EXPECT_EQ(answerOf(VidivToolManager::listPullRequests(arguments("{}"), owner, name)),
              QStringLiteral("No open pull requests in octo/repo."));
    // Without a state argument, open is sent. The last request is the one to look at, since the
    // closed listing above is in the record too.
    EXPECT_EQ(sent("GET", pullRequestsPath).last().query.queryItemValue(QStringLiteral("state")), QStringLiteral("open"));

    // A successful reply that is not an array is treated as an empty list. For state all, the
    // sentence names no state.
    server->json("GET", pullRequestsPath, "{\"not\":\"an array\"}");
    EXPECT_EQ(answerOf(VidivToolManager::listPullRequests(arguments(R"({"state":"all"})"), owner, name)),
              QStringLiteral("No pull requests in octo/repo."));
}

TEST_F(PullRequestList, AFullPageWithANextLinkSaysThereAreMore)
{
    Json page = Json::array();
    // The loop variable just counts; identical entries will do because this test looks at the
    // number of lines and not at their content.
    for (int number = 100; number > 0; --number)
        page.push_back(Json::parse(R"({"title":"t","head":{"ref":"h"},"base":{"ref":"main"},"user":{"login":"bo"}})"));
    server->json("GET", pullRequestsPath, QByteArray::fromStdString(page.dump()), 200,
                 testsupport::FakeGitHubServer::nextPageLink(server->url(pullRequestsPath + QStringLiteral("?page=2"))));

    const QStringList lines = answerOf(VidivToolManager::listPullRequests(arguments("{}"), owner, name)).split(u'\n');

    // One heading, 100 entries and the closing note make 102 lines.
    ASSERT_EQ(lines.size(), 102);
    EXPECT_EQ(lines.first(), QStringLiteral("100 open pull requests in octo/repo, most recently updated first:"));
    EXPECT_EQ(lines.last(), QStringLiteral("(More pull requests exist beyond these 100.)"));
    // The next link is used as a sign that more exist; page 2 itself is not fetched.
    EXPECT_EQ(sent("GET", pullRequestsPath).size(), 1);
}

TEST_F(PullRequestList, MineKeepsTheSignedInAccountsPullRequestsOfThePage)
{
    // The two logins differ in case alone, and the comparison is exact: ada is kept, Ada is not.
    const QByteArray page = R"([{"number":4,"title":"Mine","head":{"ref":"m"},"base":{"ref":"main"},"user":{"login":"ada"}},
                                {"number":5,"title":"Theirs","head":{"ref":"t"},"base":{"ref":"main"},"user":{"login":"Ada"}}])";
    server->json("GET", pullRequestsPath, page, 200,
                 testsupport::FakeGitHubServer::nextPageLink(server->url(pullRequestsPath + QStringLiteral("?page=2"))));

    // The count is taken after filtering, but the closing note still speaks of the 100 that a page
    // can hold, because the filter sees nothing beyond the fetched page.
    EXPECT_EQ(answerOf(VidivToolManager::listPullRequests(arguments(R"({"mine":true})"), owner, name)),
              QStringLiteral("1 open pull request by you in octo/repo, most recently updated first:\n"
                             "#4 Mine \u2014 m \u2192 main, @ada, updated \n"
                             "(More pull requests exist beyond these 100.)"));
    // The string "true" does not switch the filter on, so both entries stay: heading, two entries
    // and note are four lines with three line breaks.
    EXPECT_EQ(answerOf(VidivToolManager::listPullRequests(arguments(R"({"mine":"true"})"), owner, name)).count(u'\n'), 3);

    signIn->setAccountLogin(QStringLiteral("cy"));
    // When the filter leaves nothing, the answer is this one sentence, without the note about
    // further pages.
    EXPECT_EQ(answerOf(VidivToolManager::listPullRequests(arguments(R"({"mine":true})"), owner, name)),
              QStringLiteral("No open pull requests by you in octo/repo."));

    // An unknown account must be refused; an empty list would wrongly tell the user that they have
    // no pull requests.
    signIn->setAccountLogin(std::nullopt);
    EXPECT_EQ(refusalOf(VidivToolManager::listPullRequests(arguments(R"({"mine":true})"), owner, name)),
              QStringLiteral("The signed-in GitHub account is not known, so 'mine' cannot be applied. Tell the user to "
                             "sign in to GitHub again in the app's settings."));
}

TEST_F(PullRequestList, RefusesOtherStatesBeforeAskingAndPassesGitHubsFailuresOn)
{
    // States are matched with their case, so "Open" is refused. "merged" is refused too: it is a
    // tag in the output, not a state to ask for.
    for (const char* call : {R"({"state":"Open"})", R"({"state":"merged"})"}) {
        EXPECT_EQ(refusalOf(VidivToolManager::listPullRequests(arguments(call), owner, name)),
                  QStringLiteral("state for list must be open, closed or all."))
            << call;
    }
    EXPECT_TRUE(server->requests().isEmpty());

    server->json("GET", pullRequestsPath, R"({"message":"Not Found"})", 404);
    const auto failure = apiFailureOf(VidivToolManager::listPullRequests(arguments("{}"), owner, name));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->status(), 404);
    // The failure must also say what was being fetched, since the status alone would not tell.
    EXPECT_TRUE(failure->description().contains(QStringLiteral("pull requests in octo/repo"))) << failure->description().toStdString();
}

TEST_F(PullRequestList, ACancelledCallAsksGitHubNothing)
{
    // A good reply is scripted so that a request made in spite of the cancellation would succeed
    // and be noticed.
    server->json("GET", pullRequestsPath, "[]");
    CancellationToken cancellation;
    cancellation.cancel();

    const auto failure = apiFailureOf(VidivToolManager::listPullRequests(arguments("{}"), owner, name, cancellation));

    ASSERT_TRUE(failure);
    // No status, because no response was ever received.
    EXPECT_EQ(failure->status(), std::nullopt);
    EXPECT_TRUE(server->requests().isEmpty());
}
