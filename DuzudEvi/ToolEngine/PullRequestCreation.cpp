// github_pr create: opens a pull request from the checked-out branch, pushing
// it first when GitHub does not have its latest commits, and words GitHub's
// refusals so the model knows what to do next.
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/CancellationToken.h"
#include "Git/GitManagerNetwork.h"
#include "Git/GitManagerReads.h"
#include "GitHub/GitHubAPI.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubAnswerFields.h"
#include "ToolEngine/GitHubToolError.h"
#include "ToolEngine/PullRequestTexts.h"

namespace duzudevi {

namespace {

const QString uncommittedChangesNote =
    QStringLiteral("There are uncommitted changes; they are not part of the pull request until committed and pushed.");

// GitHub has the branch's latest commits when it tracks a branch there and
// has nothing the upstream lacks; being behind does not matter.
bool gitHubHasBranchCommits(const GitStatus& status)
{
    // A branch without an upstream has to be pushed whatever its counts say. With an upstream, 0
    // ahead and 3 behind passes, while 1 ahead does not.
    return status.upstream && status.ahead <= 0;
}

// Asks GitHub for the repository's default branch, falling back to "main" when the answer does not
// name one. A failed request is not caught here and ends the creation before anything is pushed.
QCoro::Task<QString> defaultBranchOf(QString owner, QString name, CancellationToken cancellation)
{
    const QString what = PullRequestTexts::repositoryName(owner, name);
    const QString path = PullRequestTexts::repositoryPath(owner, name, what);
    QMap<QString, QString> noQuery;
    const GitHubAPI::Response answer =
        co_await GitHubAPI::request(QStringLiteral("GET"), path, std::move(noQuery), std::nullopt, what, owner,
                                    std::move(cancellation));
    co_return UntypedJson::stringMember(GitHubAPI::jsonObject(answer.data), "default_branch").value_or(QStringLiteral("main"));
}

// Pushes the current branch to the remote; a failure becomes the refusal that
// says no pull request was opened. A cancelled push stays a cancellation.
QCoro::Task<void> pushBeforeOpening(QString repository, QString branch, QString remote, GitRemoteLimits limits)
{
    QString failure;
    try {
        co_await GitManager::push(repository, std::nullopt, remote, std::nullopt, limits);
        // Success leaves here, so the code after the handlers runs only once a failure has been
        // recorded.
        co_return;
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        failure = UserFacingError::descriptionOf(error);
    }
    throw GitHubToolError(QStringLiteral("The branch ") + branch + QStringLiteral(" could not be pushed to ") + remote
                          + QStringLiteral(" first, so no pull request was opened. ") + failure);
}

// Builds the JSON for the creation request. The optional fields are added only when given, so
// without them GitHub applies its own defaults.
Json creationBody(const Json& arguments, const QString& title, const QString& head, const QString& base)
{
    Json body = Json::object();
    body["title"] = title.toStdString();
    body["head"] = head.toStdString();
    body["base"] = base.toStdString();
    if (const auto description = UntypedJson::stringMember(arguments, "body"))
        body["body"] = description->toStdString();
    if (PullRequestTexts::isTrue(arguments, "draft"))
        body["draft"] = true;
    return body;
}

// Words the success from GitHub's answer and from the values that were sent. The draft mark
// follows the answer, not the request, so it shows what was really opened.
QString openedText(const Json& answer, const QString& repository, const QString& title, const QString& head,
                   const QString& base, const QStringList& notes)
{
    QStringList lines{QStringLiteral("Opened pull request #")
                          + QString::number(GitHubAnswerFields::integer(answer, "number").value_or(0))
                          + QStringLiteral(" in ") + repository + QStringLiteral(": ") + title,
                      UntypedJson::stringMemberOrEmpty(answer, "html_url"),
                      head + QStringLiteral(" \u2192 ") + base
                          + (PullRequestTexts::isTrue(answer, "draft") ? QStringLiteral(" (draft)") : QString())};
    lines << notes;
    // Drops lines with nothing in them, such as the address when the answer has none, so that no
    // blank line appears in the result.
    lines.removeAll(QString());
    return lines.join(u'\n');
}

// The open pull request from head, as the refusal names it; none when GitHub
// lists none or cannot be asked.
QCoro::Task<std::optional<QString>> existingPullRequestText(QString head, QString owner, QString name,
                                                            CancellationToken cancellation)
{
    const QString what = QStringLiteral("pull requests from ") + head;
    // GitHub's head filter takes the form "owner:branch", so branch topic of acme is asked for as
    // "acme:topic". Limiting the state to open leaves out closed pull requests from the same
    // branch, which do not block a new one.
    const QMap<QString, QString> query{{QStringLiteral("head"), owner + u':' + head}, {QStringLiteral("state"), QStringLiteral("open")}};
    std::optional<Json> pullRequests;
    try {
        const QString path = PullRequestTexts::repositoryPath(owner, name, what) + QStringLiteral("/pulls");
        const GitHubAPI::Response answer =
            co_await GitHubAPI::request(QStringLiteral("GET"), path, query, std::nullopt, what, owner, cancellation);
        pullRequests = UntypedJson::arrayOfObjects(answer.data);
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception&) {
        // This lookup only enriches a refusal that is already certain, so its own failure is
        // dropped and the caller falls back to a general sentence. A cancellation is still passed
        // on.
        co_return std::nullopt;
    }
    if (!pullRequests || pullRequests->empty())
        co_return std::nullopt;
    // One entry is enough to point the model at an existing pull request, so further ones, for
    // instance into other bases, are not mentioned.
    const Json& first = pullRequests->front();
    const std::optional<qint64> existing = GitHubAnswerFields::integer(first, "number");
    if (!existing)
        co_return std::nullopt;
    co_return QStringLiteral("A pull request from ") + head + QStringLiteral(" already exists: #") + QString::number(*existing)
        + u' ' + UntypedJson::stringMemberOrEmpty(first, "title") + u' ' + UntypedJson::stringMemberOrEmpty(first, "html_url")
        + QStringLiteral(". Commits pushed to ") + head
        + QStringLiteral(" update it; use action update to change its title or description.");
}

} // namespace

// Works in a fixed order: title, current branch and base are checked first, then the branch is
// pushed if needed, and only then is the pull request requested. A refusal from the early checks
// thus leaves the remote unchanged.
QCoro::Task<QString> VidivToolManager::createPullRequest(Json arguments, PullRequestTarget target, QString repository,
                                                         GitRemoteLimits limits, PullRequestPreflight preflight)
{
    const std::optional<QString> title = trimmedGitParameter(UntypedJson::member(arguments, "title"));
    if (!title)
        throw GitHubToolError(QStringLiteral("create needs a title: a short summary of the change."));
    // These refer into target, which was passed by value and so lives in the coroutine's frame
    // across every suspension below.
    const QString& owner = target.repository.owner;
    const QString& name = target.repository.name;
    const std::pair<QString, GitStatus> current = co_await preflight.currentBranch(repository);
    const QString& branch = current.first;
    const QString defaultBranch = co_await defaultBranchOf(owner, name, limits.cancellation);
    // A base given by the model wins over the default branch, which has been asked for in either
    // case.
    const QString base = trimmedGitParameter(UntypedJson::member(arguments, "base")).value_or(defaultBranch);
    // Has to come before the push, or work committed directly on the base would be pushed to it.
    if (branch == base)
        throw GitHubToolError(QStringLiteral("The current branch is ") + branch
                              + QStringLiteral(", which is the base the pull request would merge into. Create a branch "
                                               "for the work (git_branch create), commit on it, then open the pull request."));

    QStringList notes;
    // A copy, because a push makes the first reading out of date and the status is then replaced.
    GitStatus status = current.second;
    if (!gitHubHasBranchCommits(status)) {
        co_await pushBeforeOpening(repository, branch, target.remote, limits);
        notes << QStringLiteral("Pushed ") + branch + QStringLiteral(" to ") + target.remote + QStringLiteral(" first.");
        // The push can give the branch an upstream, and headBranchName below is handed that
        // upstream, so the status is read again before it is used.
        status = co_await GitManager::status(repository);
    }
    // Uncommitted changes do not stop the creation; they are only mentioned, as the pull request
    // is made of commits.
    if (!status.isClean())
        notes << uncommittedChangesNote;
    // The name on GitHub is worked out from the upstream as well as the local name, since the two
    // can differ. From here on, messages use this name and not the local one.
    const QString head = preflight.headBranchName(branch, status.upstream, target.remote);

    const QString repositoryName = target.repository.fullName();
    const QString what = QStringLiteral("a pull request from ") + head + QStringLiteral(" into ") + base
        + QStringLiteral(" in ") + repositoryName;
    const QString path = PullRequestTexts::repositoryPath(owner, name, what) + QStringLiteral("/pulls");
    Json body = creationBody(arguments, *title, head, base);
    QMap<QString, QString> noQuery;
    // Carries the error out of the handler: co_await is not allowed inside a catch block, and
    // wording the refusal may need another request to GitHub.
    std::optional<GitHubAPIError> refusal;
    Json answer;
    try {
        const GitHubAPI::Response created =
            co_await GitHubAPI::request(QStringLiteral("POST"), path, std::move(noQuery), std::move(body), what, owner,
                                        limits.cancellation);
        answer = GitHubAPI::jsonObject(created.data);
    } catch (const GitHubAPIError& error) {
        // Status 422 is GitHub's answer to a request it understood but will not carry out, which
        // createRefusalText can explain. Anything else is passed on as it is.
        if (!PullRequestTexts::hasStatus(error, {422}))
            throw;
        refusal = error;
    }
    if (refusal) {
        const QString refusalText = co_await createRefusalText(*refusal, head, base, owner, name, limits.cancellation);
        throw GitHubToolError(refusalText);
    }
    co_return openedText(answer, repositoryName, *title, head, base, notes);
}

// Turns GitHub's message into advice by looking for known phrases in it, ignoring case. The order
// matters: the longer phrases are tried first, because the single words further down can also turn
// up in branch names. "No commits between main and headline" contains "head", yet has to be
// explained as a lack of commits.
QCoro::Task<QString> VidivToolManager::createRefusalText(GitHubAPIError error, QString head, QString base, QString owner,
                                                         QString name, CancellationToken cancellation)
{
    const QString message = error.githubMessage().toLower();
    const QString repository = PullRequestTexts::repositoryName(owner, name);
    if (message.contains(QLatin1StringView("already exists"))) {
        const std::optional<QString> existing = co_await existingPullRequestText(head, owner, name, std::move(cancellation));
        // Used when the lookup found nothing or failed, so the model still learns why the creation
        // was refused and how to find the pull request.
        co_return existing.value_or(QStringLiteral("A pull request from ") + head + QStringLiteral(" into ") + base
                                    + QStringLiteral(" already exists. Use action list to find it."));
    }
    if (message.contains(QLatin1StringView("no commits between")))
        co_return head + QStringLiteral(" has no commits that ") + base
            + QStringLiteral(" does not have, so there is nothing for a pull request. Commit the changes and push them first.");
    if (message.contains(QLatin1StringView("draft")))
        co_return repository + QStringLiteral(" does not allow draft pull requests (drafts need a paid plan for private "
                                              "repositories). Open it without draft.");
    // GitHub's own words are added here and for the head, because a single matched word is a
    // weaker sign of the cause than the phrases above.
    if (message.contains(QLatin1StringView("base")))
        co_return base + QStringLiteral(" is not a branch on GitHub in ") + repository
            + QStringLiteral(", so it cannot be the base. Leave base out to use the repository's default branch. ")
            + PullRequestTexts::gitHubSaid(error);
    if (message.contains(QLatin1StringView("head")))
        co_return QStringLiteral("GitHub does not have the branch ") + head + QStringLiteral(" in ") + repository
            + QStringLiteral(". Push it first. ") + PullRequestTexts::gitHubSaid(error);
    // No known phrase matched, so the error's own description is given without advice.
    co_return error.description();
}

} // namespace duzudevi
