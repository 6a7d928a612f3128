// github_pr list: one page of the repository's pull requests, most recently
// updated first, one line each, so the model can pick a number.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManagerIdentity.h"
#include "GitHub/GitHubAPI.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubAnswerFields.h"
#include "ToolEngine/GitHubToolError.h"
#include "ToolEngine/PullRequestTexts.h"

namespace duzudevi {

namespace {

// Answers with one page of pull requests from a single GET, as a heading and a line for each. The
// state word is checked before the request goes out, so a bad one costs no network call. The
// answer is then parsed, narrowed to the signed-in account when mine is set, and worded. The
// helpers share no state: each takes JSON and returns a filtered list or a piece of text, and what
// the model must correct is thrown as GitHubToolError.
QString pullRequestListState(const Json& arguments)
{
    const QString state =
        VidivToolManager::trimmedGitParameter(UntypedJson::member(arguments, "state")).value_or(QStringLiteral("open"));
    // The comparison is case-sensitive, so only these exact words reach the query and the heading.
    // Merged is no choice of its own: GitHub returns merged pull requests under closed, and
    // pullRequestTags tells them apart.
    if (state != u"open" && state != u"closed" && state != u"all")
        throw GitHubToolError(QStringLiteral("state for list must be open, closed or all."));
    return state;
}

// Keeps GitHub's order. A pull request without a readable user login yields no value, which never
// equals the login, so it is dropped.
std::vector<Json> pullRequestsOpenedBy(const std::vector<Json>& pullRequests, const QString& login)
{
    std::vector<Json> kept;
    for (const Json& pullRequest : pullRequests) {
        if (GitHubAnswerFields::nestedText(pullRequest, "user", "login") == login)
            kept.push_back(pullRequest);
    }
    return kept;
}

std::vector<Json> onlyMine(const std::vector<Json>& pullRequests)
{
    const auto credentials = GitManager::gitHubCredentials();
    // Missing credentials and credentials without a login both end as nullopt. The call is then
    // refused, because an unfiltered list would pass for the user's own.
    const std::optional<QString> login = credentials ? credentials->accountLogin() : std::nullopt;
    if (!login)
        throw GitHubToolError(QStringLiteral("The signed-in GitHub account is not known, so 'mine' cannot be applied. "
                                             "Tell the user to sign in to GitHub again in the app's settings."));
    return pullRequestsOpenedBy(pullRequests, *login);
}

// ", draft, closed": what sets the pull request apart from an open one.
QString pullRequestTags(const Json& pullRequest)
{
    QStringList tags;
    if (PullRequestTexts::isTrue(pullRequest, "draft"))
        tags << QStringLiteral("draft");
    // Tested before state, because GitHub gives a merged pull request the state closed too; the
    // other order would tag it as closed.
    if (UntypedJson::stringMember(pullRequest, "merged_at"))
        tags << QStringLiteral("merged");
    else if (UntypedJson::stringMember(pullRequest, "state") == QStringLiteral("closed"))
        tags << QStringLiteral("closed");
    // The leading comma belongs to the tags, so an open pull request adds nothing to its line,
    // while a closed draft adds ", draft, closed".
    return tags.isEmpty() ? QString() : QStringLiteral(", ") + tags.join(QStringLiteral(", "));
}

// Gives for example "#12 Fix login — fix-login → main, @octocat, draft, updated " and the day.
// Missing branches or a missing login show as "?", so the line keeps its shape.
QString pullRequestListLine(const Json& pullRequest)
{
    const qint64 shownNumber = GitHubAnswerFields::integer(pullRequest, "number").value_or(0);
    const QString unknown = QStringLiteral("?");
    // GitHub's timestamps are ISO 8601, so the first ten characters are the day without the time.
    return u'#' + QString::number(shownNumber) + u' ' + UntypedJson::stringMemberOrEmpty(pullRequest, "title")
        + QStringLiteral(" \u2014 ") + GitHubAnswerFields::nestedText(pullRequest, "head", "ref").value_or(unknown)
        + QStringLiteral(" \u2192 ") + GitHubAnswerFields::nestedText(pullRequest, "base", "ref").value_or(unknown)
        + QStringLiteral(", @") + GitHubAnswerFields::nestedText(pullRequest, "user", "login").value_or(unknown)
        + pullRequestTags(pullRequest) + QStringLiteral(", updated ")
        + UntypedJson::stringMemberOrEmpty(pullRequest, "updated_at").left(10);
}

std::vector<Json> pullRequestsOfAnswer(const QByteArray& data)
{
    const std::optional<Json> array = UntypedJson::arrayOfObjects(data);
    return array ? std::vector<Json>(array->begin(), array->end()) : std::vector<Json>();
}

} // namespace

QCoro::Task<QString> VidivToolManager::listPullRequests(Json arguments, QString owner, QString name,
                                                        CancellationToken cancellation)
{
    const QString state = pullRequestListState(arguments);
    const bool mine = gitFlagParameter(UntypedJson::member(arguments, "mine"));
    const QString repository = PullRequestTexts::repositoryName(owner, name);
    const QString what = QStringLiteral("pull requests in ") + repository;
    // 100 is the largest page GitHub serves. Sort and direction produce the order that the heading
    // promises, so they must change together with its text.
    const QMap<QString, QString> query{{QStringLiteral("state"), state},
                                       {QStringLiteral("per_page"), QStringLiteral("100")},
                                       {QStringLiteral("sort"), QStringLiteral("updated")},
                                       {QStringLiteral("direction"), QStringLiteral("desc")}};
    const QString path = PullRequestTexts::repositoryPath(owner, name, what) + QStringLiteral("/pulls");
    const GitHubAPI::Response answer =
        co_await GitHubAPI::request(QStringLiteral("GET"), path, query, std::nullopt, what, owner, cancellation);
    std::vector<Json> pullRequests = pullRequestsOfAnswer(answer.data);
    // GitHub's list endpoint has no filter by author, so this runs on the fetched page, and the
    // count in the heading covers matches within that page.
    if (mine)
        pullRequests = onlyMine(pullRequests);

    // The word carries its own trailing space, so "all" leaves no gap: "3 open pull requests by
    // you in" becomes "3 pull requests by you in".
    const QString stateWord = state == u"all" ? QString() : state + u' ';
    const QString ownerWord = mine ? QStringLiteral(" by you") : QString();
    if (pullRequests.empty())
        co_return QStringLiteral("No ") + stateWord + QStringLiteral("pull requests") + ownerWord + QStringLiteral(" in ")
            + repository + u'.';
    QStringList lines{QString::number(pullRequests.size()) + u' ' + stateWord + QStringLiteral("pull request")
                      + (pullRequests.size() == 1 ? QString() : QStringLiteral("s")) + ownerWord + QStringLiteral(" in ")
                      + repository + QStringLiteral(", most recently updated first:")};
    for (const Json& pullRequest : pullRequests)
        lines << pullRequestListLine(pullRequest);
    // Asks the response rather than counting entries, since a page of exactly 100 may also be the
    // last. The 100 means what GitHub sent, before the filter for mine.
    if (GitHubAPI::hasNextPage(answer.http))
        lines << QStringLiteral("(More pull requests exist beyond these 100.)");
    co_return lines.join(u'\n');
}

} // namespace duzudevi
