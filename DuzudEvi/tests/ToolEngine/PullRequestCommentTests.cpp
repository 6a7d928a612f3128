/*
 * Runs commentOnPullRequest against the fixture's fake GitHub server: a test scripts the reply for
 * a path, makes the call, then compares the text or refusal that comes back and the requests the
 * server recorded. A reply_to that reads as a number sends the body to the replies path of that
 * review comment; without one it goes to the conversation path of the pull request. Replies must
 * be scripted before the call that needs them.
 */
#include "PullRequestActionTesting.h"

using namespace pullrequesttesting;

namespace {

using PullRequestComment = PullRequestActionTest;

const QString conversationPath = QStringLiteral("/repos/octo/repo/issues/12/comments");
const QString repliesPath = QStringLiteral("/repos/octo/repo/pulls/12/comments/123/replies");

} // namespace

TEST_F(PullRequestComment, PostsTheTrimmedBodyToTheConversation)
{
    server->json("POST", conversationPath, R"({"id":1,"html_url":"https://github.com/octo/repo/pull/12#issuecomment-1"})", 201);

    // "abc" is no comment number, so reply_to is ignored rather than refused and the text lands in
    // the conversation. The body loses its outer spaces and newline before it is sent.
    EXPECT_EQ(answerOf(VidivToolManager::commentOnPullRequest(12, arguments(R"({"body":"  Looks good \n","reply_to":"abc"})"),
                                                             owner, name)),
              QStringLiteral("Commented on #12: https://github.com/octo/repo/pull/12#issuecomment-1"));
    ASSERT_EQ(sent("POST", conversationPath).size(), 1);
    EXPECT_EQ(sent("POST", conversationPath)[0].body, R"({"body":"Looks good"})");

    // A reply without html_url still counts as posted; the sentence then ends after the colon and
    // space.
    server->json("POST", conversationPath, R"({"id":2})", 201);
    EXPECT_EQ(answerOf(VidivToolManager::commentOnPullRequest(12, arguments(R"({"body":"x"})"), owner, name)),
              QStringLiteral("Commented on #12: "));
}

TEST_F(PullRequestComment, RepliesToAReviewComment)
{
    server->json("POST", repliesPath, R"({"html_url":"https://github.com/octo/repo/pull/12#discussion_r124"})", 201);

    // The number may arrive as a string with stray spaces: " 123" selects comment 123.
    EXPECT_EQ(answerOf(VidivToolManager::commentOnPullRequest(12, arguments(R"({"body":"Fixed.","reply_to":" 123"})"),
                                                             owner, name)),
              QStringLiteral("Replied to review comment 123 on #12: https://github.com/octo/repo/pull/12#discussion_r124"));
    ASSERT_EQ(sent("POST", repliesPath).size(), 1);
    EXPECT_EQ(sent("POST", repliesPath)[0].body, R"({"body":"Fixed."})");
    EXPECT_TRUE(sent("POST", conversationPath).isEmpty());
}

TEST_F(PullRequestComment, ARefusedReplyNamesTheMissingReviewCommentOnlyFor404And422)
{
    const Json call = arguments(R"({"body":"Fixed.","reply_to":123})");
    // Scripting the same method and path again replaces the earlier reply, which the loop and the
    // 403 case below rely on.
    for (int status : {404, 422}) {
        server->json("POST", repliesPath, R"({"message":"Validation Failed"})", status);
        EXPECT_EQ(refusalOf(VidivToolManager::commentOnPullRequest(12, call, owner, name)),
                  QStringLiteral("There is no review comment 123 on #12 to reply to. reply_to takes the [comment N] of a "
                                 "review comment (one on a line of code) from action view; to answer a conversation "
                                 "comment, post a new comment without reply_to. GitHub said: \"Validation Failed\"."))
            << status;
    }

    // A 403 says nothing about the comment's existence, so it must surface as an API failure with
    // its status and message intact.
    server->json("POST", repliesPath, R"({"message":"Resource not accessible by integration"})", 403);
    const auto failure = apiFailureOf(VidivToolManager::commentOnPullRequest(12, call, owner, name));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->status(), 403);
    EXPECT_EQ(failure->githubMessage(), QStringLiteral("Resource not accessible by integration"));
}

TEST_F(PullRequestComment, ABlankBodyIsRefusedBeforeAnythingIsSent)
{
    // Missing, all whitespace and not a string: the three ways a body can be unusable share one
    // refusal.
    for (const char* call : {R"({})", R"({"body":" \n\t "})", R"({"body":5})"}) {
        EXPECT_EQ(refusalOf(VidivToolManager::commentOnPullRequest(12, arguments(call), owner, name)),
                  QStringLiteral("comment needs a body: the text to post."))
            << call;
    }
    EXPECT_TRUE(server->requests().isEmpty());
}
