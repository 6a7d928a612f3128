// github_pr checkout: a pull request from the target repository is checked
// out as its own branch, so pushes update it; one from a fork comes through
// GitHub's read-only pull request ref as "pr-<number>", and the answer says
// that pushing from there does not reach the pull request.
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/CancellationToken.h"
#include "Git/GitManagerChanges.h"
#include "Git/GitManagerNetwork.h"
#include "Git/GitManagerReads.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubAnswerFields.h"
#include "ToolEngine/GitHubToolError.h"
#include "ToolEngine/PullRequestTexts.h"

namespace duzudevi {

namespace {

const QString changesInTheWayAdvice =
    QStringLiteral("If uncommitted changes are in the way, commit them first, or ask the user what to do with them.");

// What the checkout reads of the pull request.
struct CheckoutHead {
    QString ref;
    QString shortSHA;
    // "owner/name" of the head's repository; none for a deleted fork.
    std::optional<QString> repository;
    // Empty while the pull request is open, else " It is <state>."
    QString stateNote;
};

// Gathers the few fields both checkout paths need, so that neither has to read the JSON again. A
// missing branch name becomes an empty string, which checkoutPullRequest tests for.
CheckoutHead checkoutHeadOf(const Json& pullRequest, const QString& stateWord)
{
    CheckoutHead head;
    head.ref = GitHubAnswerFields::nestedText(pullRequest, "head", "ref").value_or(QString());
    head.shortSHA = PullRequestTexts::shortSHA(GitHubAnswerFields::nestedText(pullRequest, "head", "sha"));
    // The full name sits two levels below head (head, repo, full_name), so the head object is
    // fetched first and nestedText covers the rest. Without a repository there, the field stays
    // unset.
    if (const Json* headObject = UntypedJson::objectMember(pullRequest, "head"))
        head.repository = GitHubAnswerFields::nestedText(*headObject, "repo", "full_name");
    if (!stateWord.startsWith(QLatin1StringView("open")))
        head.stateNote = QStringLiteral(" It is ") + stateWord + u'.';
    return head;
}

// The refusal for a git step that failed: the step's words, git's reason and
// any advice. A cancellation stays a cancellation.
[[noreturn]] void refuseGitStep(const QString& failedStep, const QString& advice)
{
    try {
        // Rethrows the exception the caller is handling so that it can be sorted by type here.
        // This function must therefore be called from inside a catch block; with no exception in
        // flight, the bare throw would end the program.
        throw;
    } catch (const CancelledError&) {
        // This handler comes before the general one so that a cancelled step is passed on
        // unchanged and not reworded as a failed git step.
        throw;
    } catch (const std::exception& error) {
        throw GitHubToolError(failedStep + UserFacingError::descriptionOf(error) + advice);
    }
}

QString plural(qint64 count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

// Fetches, switches to the pull request's own branch, then compares that branch with its upstream
// for the answer. The parameters are taken by value because the coroutine keeps using them after
// it has been suspended, when a caller's temporaries could be gone.
QCoro::Task<QString> sameRepositoryCheckout(qint64 number, CheckoutHead head, QString remote, QString repository,
                                            GitRemoteLimits limits)
{
    const QString pound = u'#' + QString::number(number);
    try {
        co_await GitManager::fetch(repository, remote, limits);
    } catch (...) {
        // A failed fetch has not touched the working tree, so no advice about uncommitted changes
        // is added.
        refuseGitStep(QStringLiteral("Could not fetch ") + remote + QStringLiteral(" to check out ") + pound
                          + QStringLiteral(": "),
                      QString());
    }
    QString switched;
    try {
        switched = co_await GitManager::switchBranch(repository, head.ref);
    } catch (...) {
        refuseGitStep(QStringLiteral("Could not switch to ") + head.ref + QStringLiteral(", the branch of ") + pound
                          + QStringLiteral(": "),
                      u' ' + changesInTheWayAdvice);
    }
    // Read after the switch, so that the ahead and behind counts belong to the pull request's
    // branch and not to the one checked out before.
    const GitStatus status = co_await GitManager::status(repository);
    QStringList lines{QStringLiteral("Checked out pull request ") + pound + QStringLiteral(" (") + head.ref
                      + QStringLiteral("), whose head on GitHub is ") + head.shortSHA + QStringLiteral(". ") + switched
                      + head.stateNote};
    // Switching does not merge what was fetched, so an existing local branch can lag behind. This
    // test and the next are independent: a diverged branch, say 2 behind and 1 ahead, gets both
    // lines.
    if (status.behind >= 1)
        lines << QStringLiteral("The local ") + head.ref + QStringLiteral(" is ") + QString::number(status.behind)
                + QStringLiteral(" commit") + plural(status.behind)
                + QStringLiteral(" behind the pull request; git_pull brings it up to date.");
    if (status.ahead >= 1)
        lines << QStringLiteral("The local ") + head.ref + QStringLiteral(" has ") + QString::number(status.ahead)
                + QStringLiteral(" commit") + plural(status.ahead) + QStringLiteral(" the pull request does not.");
    lines << QStringLiteral("Commits pushed to ") + head.ref + QStringLiteral(" update the pull request.");
    co_return lines.join(u'\n');
}

bool hasLocalBranch(const std::vector<GitBranch>& branches, const QString& name)
{
    // Remote branches are passed over, because only a local branch of that name can be switched to
    // instead of being created.
    return std::any_of(branches.begin(), branches.end(),
                       [&name](const GitBranch& branch) { return !branch.isRemote && branch.name == name; });
}

// Checks out a pull request using its number alone, with no need for a remote that points at the
// fork: GitHub offers the head of each pull request in the target repository under refs/pull.
QCoro::Task<QString> forkCheckout(qint64 number, CheckoutHead head, QString remote, QString repository,
                                  GitRemoteLimits limits)
{
    const QString pound = u'#' + QString::number(number);
    const QString localBranch = QStringLiteral("pr-") + QString::number(number);
    const QString trackingRef = remote + QStringLiteral("/pr/") + QString::number(number);
    // For number 12 and remote "origin" this is "+refs/pull/12/head:refs/remotes/origin/pr/12".
    // The leading plus lets the tracking ref move even when the pull request's history was
    // rewritten and the update is no fast-forward.
    const QString refspec = QStringLiteral("+refs/pull/") + QString::number(number) + QStringLiteral("/head:refs/remotes/")
        + trackingRef;
    try {
        co_await GitManager::fetchRefspec(repository, remote, refspec, limits);
    } catch (...) {
        refuseGitStep(QStringLiteral("Could not fetch the head of ") + pound + QStringLiteral(" from ") + remote
                          + QStringLiteral(": "),
                      QString());
    }
    const std::vector<GitBranch> branches = co_await GitManager::branches(repository);
    // An existing "pr-<number>" may carry local commits, so it is switched to as it stands and not
    // reset to the fetched head. The answer then names the tracking ref to merge from.
    const bool reused = hasLocalBranch(branches, localBranch);
    const QString checkoutFailed = QStringLiteral("Could not check out ") + pound + QStringLiteral(" as ") + localBranch
        + QStringLiteral(": ");
    QString first;
    try {
        if (reused) {
            const QString switched = co_await GitManager::switchBranch(repository, localBranch);
            first = QStringLiteral("Switched to the existing local branch ") + localBranch + QStringLiteral(" for ") + pound
                + QStringLiteral(". ") + switched + QStringLiteral(" It was not updated: the pull request's latest commits are at ")
                + trackingRef + QStringLiteral(" (git_merge ") + trackingRef + QStringLiteral(" brings them in).");
        } else {
            // Starts the branch at the tracking ref, which is why the fetch above has to come
            // first.
            co_await GitManager::createBranchLeavingChanges(repository, localBranch, trackingRef, false);
            first = QStringLiteral("Checked out pull request ") + pound + QStringLiteral(" as the local branch ") + localBranch
                + QStringLiteral(" at ") + head.shortSHA + u'.';
        }
    } catch (...) {
        // Serves both branches of the if: switching and creating report their failure with the
        // same opening words and the same advice.
        refuseGitStep(checkoutFailed, u' ' + changesInTheWayAdvice);
    }
    const QString forkLine = QStringLiteral("It comes from ")
        + head.repository.value_or(QStringLiteral("a fork that has since been deleted"))
        + QStringLiteral(", so pushing from here does not update the pull request; suggest changes in review comments "
                         "instead.")
        + head.stateNote;
    co_return first + u'\n' + forkLine;
}

} // namespace

QCoro::Task<QString> VidivToolManager::checkoutPullRequest(qint64 number, PullRequestTarget target, QString repository,
                                                           GitRemoteLimits limits, PullRequestPreflight preflight)
{
    const Json pullRequest = co_await preflight.fetchPullRequest(number, target.repository, limits.cancellation);
    const CheckoutHead head = checkoutHeadOf(pullRequest, preflight.pullRequestStateText(pullRequest));
    // An unset repository never equals a name, so a deleted fork takes the fork path. So does a
    // head without a branch name, since the other path has to switch to that name while the fork
    // path needs only the number.
    const bool sameRepository = head.repository == target.repository.fullName() && !head.ref.isEmpty();
    if (sameRepository)
        co_return co_await sameRepositoryCheckout(number, head, target.remote, repository, limits);
    co_return co_await forkCheckout(number, head, target.remote, repository, limits);
}

} // namespace duzudevi
