// The actions of github_pr, github_checks and github_repo: which action a
// call asks for, the GitHub repository it is about, and the operation that
// carries it out. The action is checked first, the repository second, the
// arguments an action routes on last, so a bad action is refused as such
// even where there is no GitHub remote.
#include "ToolEngine/VidivToolManager.h"

#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubToolError.h"

namespace duzudevi {

namespace {

// Serves both as the test for a known action and as the list of choices in the refusals. A name
// added here also needs a branch of its own, because numberedPullRequestAction treats what it does
// not recognize as a merge.
const QStringList pullRequestActions{QStringLiteral("create"),  QStringLiteral("view"),    QStringLiteral("list"),
                                     QStringLiteral("checkout"), QStringLiteral("comment"), QStringLiteral("update"),
                                     QStringLiteral("merge")};

QString actionOf(const Json& parameters)
{
    // A call without an action gives an empty string, which githubPR refuses with a different
    // sentence than an unknown word.
    return VidivToolManager::stringParameter(parameters, "action").value_or(QString());
}

GitHubToolError unknownAction(const QString& action, const QString& choices)
{
    return GitHubToolError(QStringLiteral("Unknown action '") + action + QStringLiteral("'. Use ") + choices
                           + u'.');
}

QCoro::Task<std::pair<QString, GitStatus>> currentBranchAndStatus(QString repository)
{
    // Turns the CurrentBranch struct into the name and status pair that the preflight's callback
    // returns. The struct is local, so both parts can be moved out.
    VidivToolManager::CurrentBranch current = co_await VidivToolManager::currentBranch(repository);
    co_return std::make_pair(std::move(current.name), std::move(current.status));
}

// The pull request a view, comment, update or merge call is about.
QCoro::Task<QString> numberedPullRequestAction(QString action, Json parameters, PullRequestTarget target,
                                               QString repository, CancellationToken cancellation)
{
    // The number is settled before the action is looked at, so all four actions find their pull
    // request in the same way and a failure here stops each of them before it changes anything.
    const qint64 number = co_await VidivToolManager::pullRequestNumber(parameters, target, repository, cancellation);
    const GitHubRepository& gitHub = target.repository;
    if (action == QStringLiteral("view"))
        co_return co_await VidivToolManager::viewPullRequest(number, gitHub, &VidivToolManager::pullRequestChecksLine,
                                                             cancellation);
    if (action == QStringLiteral("comment"))
        co_return co_await VidivToolManager::commentOnPullRequest(number, parameters, gitHub.owner, gitHub.name,
                                                                  cancellation);
    if (action == QStringLiteral("update"))
        co_return co_await VidivToolManager::updatePullRequest(number, parameters, gitHub.owner, gitHub.name,
                                                               VidivToolManager::pullRequestPreflight(), cancellation);
    // Merge is what remains: githubPR has refused unknown words and handled create, list and
    // checkout itself. There is no comparison with "merge" here, so an action that slips through
    // unhandled would merge the pull request.
    co_return co_await VidivToolManager::mergePullRequest(number, parameters, target,
                                                          VidivToolManager::pullRequestPreflight(), cancellation);
}

// "job_id" of a logs or rerun call; refused with the sentence when it is
// missing or no whole number.
qint64 jobIdParameter(const Json& parameters, const QString& refusal)
{
    const Json* value = UntypedJson::member(parameters, "job_id");
    // A missing value and one that integerArgument does not accept both end in the caller's
    // sentence, so logs and rerun each name their own action in the refusal.
    const std::optional<qint64> jobId = value ? VidivToolManager::integerArgument(*value) : std::nullopt;
    if (!jobId)
        throw GitHubToolError(refusal);
    return *jobId;
}

} // namespace

// Bundles the lookups that create, checkout, update and merge receive as callable members. None of
// them captures state, so a new bundle can be built for each call and copied freely.
PullRequestPreflight VidivToolManager::pullRequestPreflight()
{
    PullRequestPreflight preflight;
    preflight.fetchPullRequest = &VidivToolManager::fetchPullRequest;
    // The lambda captures nothing and moves the path into the coroutine's by-value parameter, so
    // the task does not depend on the lambda staying alive.
    preflight.currentBranch = [](QString repository) { return currentBranchAndStatus(std::move(repository)); };
    preflight.headBranchName = &VidivToolManager::headBranchName;
    preflight.pullRequestStateText = &VidivToolManager::pullRequestStateText;
    return preflight;
}

QCoro::Task<QString> VidivToolManager::githubPR(Json parameters, QString repository, GitRemoteLimits limits)
{
    const QString action = actionOf(parameters);
    const QString choices = QStringLiteral("one of ") + pullRequestActions.join(QStringLiteral(", "));
    if (action.isEmpty())
        throw GitHubToolError(QStringLiteral("github_pr needs an action: ") + choices + u'.');
    // The comparison is exact, so "View" is refused as unknown. Everything below can rely on the
    // action being one of the seven.
    if (!pullRequestActions.contains(action))
        throw unknownAction(action, choices);

    const PullRequestTarget target = co_await resolvePullRequestTarget(parameters, repository);
    // Refers into target, which lives in this coroutine's frame and so stays valid across the
    // awaits below.
    const GitHubRepository& gitHub = target.repository;
    if (action == QStringLiteral("create"))
        co_return co_await createPullRequest(parameters, target, repository, limits, pullRequestPreflight());
    if (action == QStringLiteral("list"))
        co_return co_await listPullRequests(parameters, gitHub.owner, gitHub.name, limits.cancellation);
    if (action == QStringLiteral("checkout")) {
        // Checkout insists on a number in the call itself and does not go through
        // pullRequestNumber as view, comment, update and merge do.
        const std::optional<qint64> number = numberParameter(parameters);
        if (!number)
            throw GitHubToolError(QStringLiteral("checkout needs the pull request's number."));
        co_return co_await checkoutPullRequest(*number, target, repository, limits, pullRequestPreflight());
    }
    co_return co_await numberedPullRequestAction(action, parameters, target, repository, limits.cancellation);
}

QCoro::Task<QString> VidivToolManager::githubChecks(Json parameters, QString repository, GitRemoteLimits limits)
{
    // Unlike github_pr and github_repo, a call without an action is accepted here and means
    // status.
    const QString action = stringParameter(parameters, "action").value_or(QStringLiteral("status"));
    if (action != QStringLiteral("status") && action != QStringLiteral("logs") && action != QStringLiteral("rerun"))
        throw unknownAction(action, QStringLiteral("status, logs or rerun"));

    const PullRequestTarget target = co_await resolvePullRequestTarget(parameters, repository);
    if (action == QStringLiteral("logs")) {
        const qint64 jobId = jobIdParameter(
            parameters, QStringLiteral("logs needs a job_id, from the status of a failed GitHub Actions check."));
        co_return co_await jobLog(jobId, target.repository);
    }
    if (action == QStringLiteral("rerun")) {
        const qint64 jobId = jobIdParameter(
            parameters, QStringLiteral("rerun needs a job_id, from the status of a GitHub Actions check."));
        co_return co_await rerunJob(jobId, target.repository, limits.cancellation);
    }
    // Only status gets this far. The commit is chosen first, and its label and notes travel with
    // the sha so that the summary can say what it describes.
    const ChecksCommit commit = co_await checksTarget(parameters, target, repository);
    co_return co_await checksSummary(commit.sha, commit.label, commit.notes, target.repository, limits.cancellation);
}

QCoro::Task<QString> VidivToolManager::githubRepo(Json parameters, AgentScope scope, CancellationToken cancellation)
{
    const std::optional<QString> action = stringParameter(parameters, "action");
    if (!action)
        throw GitHubToolError(QStringLiteral("github_repo needs an action: list, owners or create."));
    if (*action == QStringLiteral("list"))
        co_return co_await listGitHubRepositories(parameters, cancellation);
    if (*action == QStringLiteral("owners"))
        co_return co_await listGitHubOwners(cancellation);
    if (*action != QStringLiteral("create"))
        throw unknownAction(*action, QStringLiteral("list, owners or create"));
    // Only create needs a local repository. Choosing one after list and owners have returned lets
    // those two work where there is none.
    const QString repository = chooseRepository(parameters, scope, false);
    // githubPR and githubChecks are given their limits ready made; here they are put together from
    // the scope's search roots and the call's cancellation token.
    const GitRemoteLimits limits{scope.searchRoots(), cancellation};
    co_return co_await createGitHubRepository(parameters, repository, limits);
}

QCoro::Task<QString> VidivToolManager::rerunJob(qint64 jobId, GitHubRepository repository,
                                                CancellationToken cancellation)
{
    const QString job = QString::number(jobId);
    const QString what = QStringLiteral("GitHub Actions job ") + job + QStringLiteral(" in ") + repository.fullName();
    const QString path = repository.apiPath(what) + QStringLiteral("/actions/jobs/") + job + QStringLiteral("/rerun");
    // Set only by the one refusal that gets a sentence of its own. Empty after the try block means
    // GitHub accepted the request.
    std::optional<QString> alreadyRunning;
    QMap<QString, QString> noQuery;
    try {
        // The response is not used: a refusal arrives as an exception, so returning at all counts
        // as success.
        co_await GitHubAPI::request(QStringLiteral("POST"), path, noQuery, std::nullopt, what, repository.owner,
                                    cancellation);
    } catch (const GitHubAPIError& error) {
        // GitHub answers 403 for missing rights as well, so the status is not enough and the
        // message has to say "already". A 403 about permissions is rethrown unchanged.
        const bool saysAlready = error.githubMessage().toLower().contains(QStringLiteral("already"));
        if (error.status() != 403 || !saysAlready)
            throw;
        alreadyRunning = error.githubMessage();
    }
    if (alreadyRunning)
        throw GitHubToolError(QStringLiteral("Job ") + job + QStringLiteral(" is already running again. GitHub said: \"")
                              + *alreadyRunning + QStringLiteral("\"."));
    // Reports only that the rerun was accepted. The job's result is not waited for, and a later
    // status call shows it.
    co_return QStringLiteral("Started job ") + job
        + QStringLiteral(" again. It takes a few minutes; tell the user rather than checking in a loop.");
}

} // namespace duzudevi
