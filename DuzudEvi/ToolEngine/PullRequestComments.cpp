// github_pr comment: a new comment in a pull request's conversation, or a
// reply in the thread of a review comment (one on a line of code).
#include "ToolEngine/VidivToolManager.h"

#include "GitHub/GitHubAPI.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubToolError.h"
#include "ToolEngine/PullRequestTexts.h"

namespace duzudevi {

namespace {

// An absent reply_to gives no value, which commentOnPullRequest takes as a request for a new
// conversation comment.
std::optional<qint64> replyToArgument(const Json& arguments)
{
    const Json* value = UntypedJson::member(arguments, "reply_to");
    return value ? VidivToolManager::integerArgument(*value) : std::nullopt;
}

// Only builds the error; the caller throws it. GitHub's own words are put at the end, as the
// status alone does not tell which part of the request was turned down.
GitHubToolError noReviewCommentToReplyTo(const GitHubAPIError& error, qint64 replyTo, qint64 number)
{
    return GitHubToolError(QStringLiteral("There is no review comment ") + QString::number(replyTo) + QStringLiteral(" on #")
                           + QString::number(number)
                           + QStringLiteral(" to reply to. reply_to takes the [comment N] of a review comment (one on a "
                                            "line of code) from action view; to answer a conversation comment, post a "
                                            "new comment without reply_to. ")
                           + PullRequestTexts::gitHubSaid(error));
}

// The sending step shared by new comments and replies, which differ in the path and in the words
// that describe the target. Its answer is the web address of the new comment, for the closing
// sentence.
QCoro::Task<QString> postedCommentAddress(QString path, QString body, QString what, QString owner,
                                          CancellationToken cancellation)
{
    Json request = Json::object();
    request["body"] = body.toStdString();
    QMap<QString, QString> noQuery;
    const GitHubAPI::Response answer =
        co_await GitHubAPI::request(QStringLiteral("POST"), path, std::move(noQuery), std::move(request), what, owner,
                                    std::move(cancellation));
    co_return UntypedJson::stringMemberOrEmpty(GitHubAPI::jsonObject(answer.data), "html_url");
}

} // namespace

QCoro::Task<QString> VidivToolManager::commentOnPullRequest(qint64 number, Json arguments, QString owner, QString name,
                                                            CancellationToken cancellation)
{
    // Checked before any request goes out, so a call without text posts nothing.
    const std::optional<QString> body = trimmedGitParameter(UntypedJson::member(arguments, "body"));
    if (!body)
        throw GitHubToolError(QStringLiteral("comment needs a body: the text to post."));
    const std::optional<qint64> replyTo = replyToArgument(arguments);
    const QString pullRequest = PullRequestTexts::pullRequestWords(number, owner, name);
    const QString repositoryPath = PullRequestTexts::repositoryPath(owner, name, pullRequest);
    if (!replyTo) {
        // GitHub treats the conversation of a pull request as that of an issue, so the path goes
        // through issues even though the number is a pull request's.
        const QString path = repositoryPath + QStringLiteral("/issues/") + QString::number(number) + QStringLiteral("/comments");
        const QString address = co_await postedCommentAddress(path, *body, pullRequest, owner, cancellation);
        co_return QStringLiteral("Commented on #") + QString::number(number) + QStringLiteral(": ") + address;
    }
    // Replying to comment 345 on pull request 12 gives a path ending in
    // "/pulls/12/comments/345/replies"; the reply joins that comment's thread.
    const QString path = repositoryPath + QStringLiteral("/pulls/") + QString::number(number) + QStringLiteral("/comments/")
        + QString::number(*replyTo) + QStringLiteral("/replies");
    const QString what = QStringLiteral("review comment ") + QString::number(*replyTo) + QStringLiteral(" on ") + pullRequest;
    QString address;
    try {
        address = co_await postedCommentAddress(path, *body, what, owner, cancellation);
    } catch (const GitHubAPIError& error) {
        // These two statuses are taken to mean that the id does not name a review comment on this
        // pull request, the likely case being the id of a conversation comment. Other GitHub
        // errors, such as a refused login, go on unchanged, because advice about reply_to would
        // mislead there.
        if (PullRequestTexts::hasStatus(error, {404, 422}))
            throw noReviewCommentToReplyTo(error, *replyTo, number);
        throw;
    }
    co_return QStringLiteral("Replied to review comment ") + QString::number(*replyTo) + QStringLiteral(" on #")
        + QString::number(number) + QStringLiteral(": ") + address;
}

} // namespace duzudevi
