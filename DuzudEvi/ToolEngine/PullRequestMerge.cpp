// github_pr merge: refuses what cannot succeed, merges at the head commit it
// looked at, words GitHub's refusals and, when asked, deletes the head branch.
#include "ToolEngine/VidivToolManager.h"

#include "GitHub/GitHubAPI.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubAnswerFields.h"
#include "ToolEngine/GitHubToolError.h"
#include "ToolEngine/PullRequestTexts.h"

namespace duzudevi {

namespace {

// Merges one pull request and words the outcome. The order is fixed: check the method, fetch the
// pull request through the preflight, stop if it is already merged, refuse what is closed, a draft
// or in conflict, then send the merge with the head commit just read. Refusals from GitHub are
// matched by phrases in their message and turned into advice. Deleting the branch comes last and
// reports request failures as text, because the merge stands by then.
const QStringList mergeMethods{QStringLiteral("merge"), QStringLiteral("squash"), QStringLiteral("rebase")};

// A missing method means merge. The caller settles this before its first request, so a misspelt
// method stops the call before anything is fetched.
QString mergeMethodArgument(const Json& arguments)
{
    const QString method =
        VidivToolManager::trimmedGitParameter(UntypedJson::member(arguments, "method")).value_or(QStringLiteral("merge"));
    if (!mergeMethods.contains(method))
        throw GitHubToolError(QStringLiteral("method must be merge, squash or rebase."));
    return method;
}

// Throws the refusal for a pull request GitHub could not merge as it stands.
void refuseUnmergeable(const Json& pullRequest, qint64 number, const QString& base, const QString& remote)
{
    const QString pound = u'#' + QString::number(number);
    // Relies on the caller having already returned for merged pull requests. GitHub calls those
    // closed too, so without that step they would be refused here as closed without being merged.
    if (UntypedJson::stringMember(pullRequest, "state") == QStringLiteral("closed"))
        throw GitHubToolError(pound + QStringLiteral(" is closed without being merged. It would have to be reopened "
                                                     "(action update, state open) first, if the user wants that."));
    if (PullRequestTexts::isTrue(pullRequest, "draft"))
        throw GitHubToolError(pound + QStringLiteral(" is a draft, and drafts cannot be merged. Mark it ready for review "
                                                     "(action update, ready true) first, if the user wants that."));
    // GitHub's mark for conflicts. While it is still computing mergeability the state is another
    // one, so the pull request passes here and GitHub decides when the merge is sent.
    if (UntypedJson::stringMember(pullRequest, "mergeable_state") == QStringLiteral("dirty"))
        throw GitHubToolError(pound + QStringLiteral(" has conflicts with ") + base
                              + QStringLiteral(". Resolve them on its branch: check it out, merge ") + remote + u'/' + base
                              + QStringLiteral(" into it (git_fetch, then git_merge), resolve the conflicts, commit and "
                                               "push. Then merge."));
}

Json mergeRequestBody(const Json& arguments, const QString& method, const Json& head)
{
    Json body = Json::object();
    body["merge_method"] = method.toStdString();
    // GitHub merges only if the head is still at this commit and answers 409 otherwise, so commits
    // pushed after the fetch do not slip in. Without a sha in the answer the member is left out,
    // and that check does not take place.
    if (const auto sha = UntypedJson::stringMember(head, "sha"))
        body["sha"] = sha->toStdString();
    if (const auto title = VidivToolManager::trimmedGitParameter(UntypedJson::member(arguments, "commit_title")))
        body["commit_title"] = title->toStdString();
    // Read without trimGitParameter-style trimming, unlike the title, so the body text goes out
    // with its own line breaks and spacing.
    if (const auto message = UntypedJson::stringMember(arguments, "commit_message"))
        body["commit_message"] = message->toStdString();
    return body;
}

// The search is case-sensitive, so phrases must be written in lower case to match the lowered
// message that mergeRefusalText passes in.
bool containsAny(const QString& text, std::initializer_list<const char*> phrases)
{
    return std::any_of(phrases.begin(), phrases.end(),
                       [&text](const char* phrase) { return text.contains(QLatin1StringView(phrase)); });
}

// "refs/heads/" and the branch, each of its segments encoded, so "#", "?"
// or "%" in a branch name can never make the request name another ref.
QString branchRefPath(const QString& branch, const QString& what)
{
    // Splitting first keeps the slashes as separators, where encoding the whole name would turn
    // them into %2F. The branch "feature/a#1" ends as "/git/refs/heads/feature/a%231".
    QStringList segments;
    for (const QString& segment : branch.split(u'/'))
        segments << GitHubAPI::pathSegment(segment, what);
    return QStringLiteral("/git/refs/heads/") + segments.join(u'/');
}

} // namespace

QCoro::Task<QString> VidivToolManager::mergePullRequest(qint64 number, Json arguments, PullRequestTarget target,
                                                        PullRequestPreflight preflight, CancellationToken cancellation)
{
    const QString method = mergeMethodArgument(arguments);
    // These references point into target, which is a by-value parameter and so lives in the
    // coroutine frame across every co_await below.
    const QString& owner = target.repository.owner;
    const QString& name = target.repository.name;
    const Json pullRequest = co_await preflight.fetchPullRequest(number, target.repository, cancellation);
    // The fallback words serve the texts only; base is not part of any request.
    const QString base = GitHubAnswerFields::nestedText(pullRequest, "base", "ref").value_or(QStringLiteral("the base"));
    // An ordinary answer and not an error, since what was asked for is already the case. It has to
    // come before refuseUnmergeable, and it ends the call without looking at delete_branch.
    if (PullRequestTexts::isTrue(pullRequest, "merged"))
        co_return u'#' + QString::number(number) + QStringLiteral(" is already merged into ") + base + u'.';
    refuseUnmergeable(pullRequest, number, base, target.remote);

    const Json* headMember = UntypedJson::objectMember(pullRequest, "head");
    // With an empty object in place of a missing head, the request carries no sha, and a later
    // branch deletion sees an empty name and leaves the branch alone.
    const Json head = headMember ? *headMember : Json::object();
    const QString what = PullRequestTexts::pullRequestWords(number, owner, name);
    const QString path = PullRequestTexts::repositoryPath(owner, name, what) + QStringLiteral("/pulls/")
        + QString::number(number) + QStringLiteral("/merge");
    Json body = mergeRequestBody(arguments, method, head);
    QMap<QString, QString> noQuery;
    Json answer;
    try {
        const GitHubAPI::Response merged =
            co_await GitHubAPI::request(QStringLiteral("PUT"), path, std::move(noQuery), std::move(body), what, owner,
                                        cancellation);
        answer = GitHubAPI::jsonObject(merged.data);
    } catch (const GitHubAPIError& error) {
        // GitHub uses 405 for a merge it does not permit, 409 for a head that has moved and 422
        // for a request it rejects. Their messages say why, so they are reworded; other statuses
        // pass on unchanged.
        if (PullRequestTexts::hasStatus(error, {405, 409, 422}))
            throw GitHubToolError(mergeRefusalText(error, number, method, base, target));
        throw;
    }

    QStringList lines{QStringLiteral("Merged #") + QString::number(number) + QStringLiteral(" into ") + base
                      + QStringLiteral(" (") + method + QStringLiteral(") as ")
                      + PullRequestTexts::shortSHA(UntypedJson::stringMember(answer, "sha")) + u'.'};
    // Reached only after the merge went through. The deletion's outcome is one more line, so a
    // failed request there does not hide that the pull request is merged.
    if (gitFlagParameter(UntypedJson::member(arguments, "delete_branch"))) {
        const QString headBranch = UntypedJson::stringMemberOrEmpty(head, "ref");
        const QString deletion = co_await deleteMergedBranch(head, headBranch, owner, name, cancellation);
        lines << deletion;
    }
    lines << QStringLiteral("The local ") + base + QStringLiteral(" does not have this yet; git_pull on ") + base
            + QStringLiteral(" brings it in.");
    co_return lines.join(u'\n');
}

// Picks the advice from GitHub's message, in lower case, and the first match wins, so the order of
// the tests is part of the result. Apart from the last fallback, each text ends with what GitHub
// said.
QString VidivToolManager::mergeRefusalText(const GitHubAPIError& error, qint64 number, const QString& method,
                                           const QString& base, const PullRequestTarget& target)
{
    const QString message = error.githubMessage().toLower();
    const QString said = PullRequestTexts::gitHubSaid(error);
    const QString pound = u'#' + QString::number(number);
    if (message.contains(QLatin1StringView("not allowed")) && containsAny(message, {"merge commit", "squash", "rebase"})) {
        // For "Squash merges are not allowed" and method squash, removing squash from the three
        // leaves "Use method merge or rebase".
        QStringList others = mergeMethods;
        others.removeAll(method);
        return target.repository.fullName() + QStringLiteral(" does not allow merging with method ") + method
            + QStringLiteral(". Use method ") + others.join(QStringLiteral(" or ")) + QStringLiteral(". ") + said;
    }
    // Must stay ahead of the test for "review": GitHub's message for a moved head also asks to
    // review and try again, and would otherwise be explained as missing approvals.
    if (containsAny(message, {"head branch was modified", "head sha"}))
        return QStringLiteral("Someone pushed to ") + pound
            + QStringLiteral(" since it was looked at, so it was not merged. View it again and check the new commits "
                             "before merging. ")
            + said;
    if (message.contains(QLatin1StringView("review")))
        return pound + QStringLiteral(" needs approving reviews before ") + base
            + QStringLiteral(" accepts it; the branch protection rules require them. Tell the user. ") + said;
    // A message that names both reviews and checks has already been answered above with the advice
    // on reviews.
    if (message.contains(QLatin1StringView("check")))
        return pound + QStringLiteral(" cannot be merged until required checks pass (github_checks with number ")
            + QString::number(number) + QStringLiteral(" shows them). ") + said;
    if (containsAny(message, {"up to date", "behind"}))
        return pound + QStringLiteral(" must be brought up to date with ") + base + QStringLiteral(" first: merge ")
            + target.remote + u'/' + base + QStringLiteral(" into its branch and push. ") + said;
    if (containsAny(message, {"conflict", "not mergeable"}))
        return pound + QStringLiteral(" cannot be merged cleanly into ") + base
            + QStringLiteral(": resolve the conflicts on its branch, push, then merge. ") + said;
    // No known phrase matched, so the error's own description is used and no cause is guessed.
    return error.description();
}

QCoro::Task<QString> VidivToolManager::deleteMergedBranch(Json head, QString headBranch, QString owner, QString name,
                                                          CancellationToken cancellation)
{
    const QString repository = PullRequestTexts::repositoryName(owner, name);
    const Json* headRepository = UntypedJson::objectMember(head, "repo");
    const std::optional<QString> headRepositoryName =
        headRepository ? UntypedJson::stringMember(*headRepository, "full_name") : std::nullopt;
    // The DELETE goes to the repository merged into. For a fork's branch "patch" it would hit a
    // branch "patch" there, so the full names must match. A head without a repo, as after a fork
    // was deleted, has no name and counts as different.
    if (headBranch.isEmpty() || headRepositoryName != repository)
        co_return QStringLiteral("The branch belongs to a fork, so it was left for its owner to delete.");

    const QString what = QStringLiteral("the branch ") + headBranch + QStringLiteral(" in ") + repository;
    QString failure;
    // Building the path is inside the try as well, so an error thrown there also ends as text
    // after the completed merge.
    try {
        const QString path = PullRequestTexts::repositoryPath(owner, name, what) + branchRefPath(headBranch, what);
        QMap<QString, QString> noQuery;
        co_await GitHubAPI::request(QStringLiteral("DELETE"), path, std::move(noQuery), std::nullopt, what, owner,
                                    std::move(cancellation));
        co_return QStringLiteral("Deleted the branch ") + headBranch + QStringLiteral(" on GitHub.");
    } catch (const GitHubAPIError& error) {
        // GitHub answers 422 when the reference does not exist. The wanted state is reached either
        // way, so this is not worded as a failure.
        if (PullRequestTexts::hasStatus(error, {404, 422}))
            co_return QStringLiteral("The branch ") + headBranch
                + QStringLiteral(" was already gone from GitHub (the repository may delete merged branches itself).");
        failure = error.description();
    } catch (const std::exception& error) {
        failure = UserFacingError::descriptionOf(error);
    }
    co_return QStringLiteral("The pull request is merged, but the branch ") + headBranch
        + QStringLiteral(" could not be deleted: ") + failure;
}

} // namespace duzudevi
