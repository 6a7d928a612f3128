/*
 * Reads a project folder's branches, head and remote into one listing, and runs git actions on
 * that folder one at a time. The action methods wrap their git call in a work function and give it
 * to runAction(), which marks the activity, awaits the work, reports it to analytics, stores an
 * error or note, and refreshes the listing before it ends the activity. createBranch() takes the
 * same steps itself, because it returns its error to the caller instead of storing it. Since the
 * object may be destroyed during a wait, coroutines copy what they need beforehand and check a
 * QPointer before they touch members again.
 */
#include "Core/Repositories/ProjectBranchState.h"

#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Analytics/AnalyticsProperties.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Core/Repositories/GitFailureTexts.h"
#include "Core/Repositories/ChangedValue.h"
#include "Core/Repositories/PullConflictNote.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManager.h"

#include <QPointer>

#include <utility>
#include <variant>

namespace vosk {

namespace {

const QString enterBranchName = QStringLiteral("Enter a name for the branch.");

// The remote-tracking name's local branch, or the name itself.
QString localBranchName(const QString& name, bool isRemote)
{
    return isRemote ? BranchListing::shortName(name) : name;
}

// Taken from the last published listing, not asked of git; 0 when no listed branch is current.
qint64 behindOfCurrentBranch(const std::vector<LocalBranch>& branches)
{
    for (const LocalBranch& branch : branches)
        if (branch.isCurrent)
            return branch.behind;
    return 0;
}

qint64 aheadOfBranch(const std::vector<LocalBranch>& branches, const QString& name)
{
    for (const LocalBranch& branch : branches)
        if (branch.name == name)
            return branch.ahead;
    return 0;
}

// Only a local branch counts as head here; none means that the caller has to ask git for the
// status instead.
std::optional<duzudevi::GitStatus::Head> headBranch(const std::vector<duzudevi::GitBranch>& branches)
{
    for (const duzudevi::GitBranch& branch : branches)
        if (!branch.isRemote && branch.isHead)
            return duzudevi::GitStatus::Head::branch(branch.name);
    return std::nullopt;
}

} // namespace

ProjectBranchState::ProjectBranchState(QObject* parent)
    : ProjectBranchState(RepositoryGit::gitManager(), parent)
{
}

// The git layer is held by shared pointer and copied into the work, so it outlives this object if
// an action is still running when the object goes.
ProjectBranchState::ProjectBranchState(std::shared_ptr<RepositoryGit> git, QObject* parent)
    : QObject(parent)
    , m_git(std::move(git))
{
}

void ProjectBranchState::setErrorMessage(std::optional<QString> message)
{
    if (replaceIfDifferent(m_errorMessage, std::move(message)))
        emit errorMessageChanged();
}

// Copied into the remote limits when an action starts, so a change counts from the next action on.
void ProjectBranchState::setProjectFolders(QStringList folders)
{
    m_projectFolders = std::move(folders);
}

QCoro::Task<> ProjectBranchState::load(std::optional<QString> projectURL)
{
    // Another project's branches and error must not stay on screen while the new folder is read,
    // or for good if that read fails. Loading the same folder again keeps both.
    if (projectURL != m_projectURL) {
        publishListing({});
        setErrorMessage(std::nullopt);
    }
    // Must come before refresh(), which copies the folder from this member as it starts.
    m_projectURL = std::move(projectURL);
    QCoro::Task<> refreshing = refresh();
    co_await std::move(refreshing);
}

QCoro::Task<> ProjectBranchState::refresh()
{
    // Numbers the refreshes so that only the latest may publish: if refresh 4 is still reading
    // when 5 starts, the result of 4 is dropped even if it arrives last. The number also rises
    // when there is no repository, so a read still running cannot refill the emptied listing.
    const quint64 generation = ++m_refreshGeneration;
    const std::optional<QString> folder = m_projectURL;
    if (!folder || !duzudevi::GitManager::isRepository(*folder)) {
        publishListing({});
        co_return;
    }
    QPointer<ProjectBranchState> self(this);
    std::optional<Listing> listing;
    try {
        QCoro::Task<Listing> reading = read(m_git, *folder);
        listing = co_await std::move(reading);
    } catch (const duzudevi::CancelledError&) {
        // A cancelled read is no failure of the folder: nothing is logged and the listing stays as
        // it was.
        co_return;
    } catch (const std::exception& error) {
        // The last published listing stays on screen; a folder that fails at each refresh is
        // logged once until a refresh succeeds.
        reportedRefreshFailures().report(*folder, error);
        co_return;
    }
    // The pointer is tested first because the other two conditions read members. Past this line
    // the result belongs to the current folder and the latest refresh.
    if (!self || m_projectURL != folder || m_refreshGeneration != generation)
        co_return;
    publishListing(std::move(*listing));
    reportedRefreshFailures().clear(*folder);
}

// Works on its parameters alone, which are copies, so it can run on after the object that started
// it is gone.
QCoro::Task<ProjectBranchState::Listing> ProjectBranchState::read(std::shared_ptr<RepositoryGit> git, QString folder)
{
    const std::vector<duzudevi::GitBranch> branches = co_await git->branches(folder);
    std::optional<Head> head = headBranch(branches);
    // The status is a second git call, made only when the branch list marks no local branch as
    // head, as with a detached head.
    if (!head) {
        const duzudevi::GitStatus status = co_await git->status(folder);
        head = status.head;
    }
    const std::vector<duzudevi::GitRemote> remotes = co_await git->remotes(folder);
    QStringList remoteNames;
    for (const duzudevi::GitRemote& remote : remotes)
        remoteNames.append(remote.name);
    co_return Listing{head, BranchListing::from(branches, remoteNames)};
}

// Replaces the listing part by part and signals only the parts that differ. The head goes first,
// so a slot called directly by headChanged() still reads the old branches.
void ProjectBranchState::publishListing(Listing listing)
{
    if (replaceIfDifferent(m_listing.head, std::move(listing.head)))
        emit headChanged();
    if (replaceIfDifferent(m_listing.lists.branches, std::move(listing.lists.branches)))
        emit branchesChanged();
    if (replaceIfDifferent(m_listing.lists.remoteBranches, std::move(listing.lists.remoteBranches)))
        emit remoteBranchesChanged();
    if (replaceIfDifferent(m_listing.lists.remote, std::move(listing.lists.remote)))
        emit remoteChanged();
}

void ProjectBranchState::setActivity(std::optional<Activity> activity)
{
    if (replaceIfDifferent(m_activity, std::move(activity)))
        emit activityChanged();
}

QCoro::Task<> ProjectBranchState::switchBranch(QString name, bool isRemote)
{
    const QString local = localBranchName(name, isRemote);
    std::shared_ptr<RepositoryGit> git = m_git;
    // The lambda is no coroutine itself: it passes its captures by value to one, whose frame then
    // owns them. A coroutine lambda would read its captures from the lambda object after each wait
    // and so depend on that object's lifetime.
    ActionWork work = [git, local](QString folder, duzudevi::GitRemoteLimits) {
        return switchWork(git, std::move(folder), local);
    };
    const QString failure = QStringLiteral("Couldn’t switch to ") + local + u'.';
    QCoro::Task<> running =
        runAction(Activity::switching(local), failure, {{QStringLiteral("is_remote"), isRemote}}, std::move(work));
    co_await std::move(running);
}

QCoro::Task<> ProjectBranchState::fetch()
{
    // Without a known remote there is nothing to fetch from, so the call ends without an error or
    // an activity.
    if (!remote())
        co_return;
    const QString remoteName = *remote();
    std::shared_ptr<RepositoryGit> git = m_git;
    ActionWork work = [git, remoteName](QString folder, duzudevi::GitRemoteLimits limits) {
        return fetchWork(git, std::move(folder), remoteName, std::move(limits));
    };
    const QString failure = QStringLiteral("Couldn’t fetch from ") + remoteName + u'.';
    QCoro::Task<> running = runAction(Activity::fetching(), failure, {}, std::move(work));
    co_await std::move(running);
}

QCoro::Task<> ProjectBranchState::pull()
{
    std::shared_ptr<RepositoryGit> git = m_git;
    ActionWork work = [git](QString folder, duzudevi::GitRemoteLimits limits) {
        return pullWork(git, std::move(folder), std::move(limits));
    };
    // The commit count is read before the pull starts; the refresh after it would already show the
    // branch caught up.
    QCoro::Task<> running = runAction(Activity::pulling(), QStringLiteral("Couldn’t pull."),
                                      {{QStringLiteral("commit_count"), behindOfCurrentBranch(branches())}},
                                      std::move(work));
    co_await std::move(running);
}

QCoro::Task<> ProjectBranchState::publish(QString branch)
{
    std::shared_ptr<RepositoryGit> git = m_git;
    // Publishing names the remote for the push, whereas push() passes none. It is copied now
    // because a refresh may replace the listing's remote during the wait.
    const std::optional<QString> remoteName = remote();
    ActionWork work = [git, branch, remoteName](QString folder, duzudevi::GitRemoteLimits limits) {
        return pushWork(git, std::move(folder), branch, remoteName, std::move(limits));
    };
    const QString failure = QStringLiteral("Couldn’t publish ") + branch + u'.';
    QCoro::Task<> running = runAction(Activity::publishing(branch), failure, {}, std::move(work));
    co_await std::move(running);
}

QCoro::Task<> ProjectBranchState::push(QString branch)
{
    std::shared_ptr<RepositoryGit> git = m_git;
    ActionWork work = [git, branch](QString folder, duzudevi::GitRemoteLimits limits) {
        return pushWork(git, std::move(folder), branch, std::nullopt, std::move(limits));
    };
    QCoro::Task<> running = runAction(Activity::pushing(branch), QStringLiteral("Couldn’t push ") + branch + u'.',
                                      {{QStringLiteral("commit_count"), aheadOfBranch(branches(), branch)}},
                                      std::move(work));
    co_await std::move(running);
}

QCoro::Task<> ProjectBranchState::runAction(Activity activity, QString failureSentence, QVariantMap properties,
                                            ActionWork work)
{
    // An action asked for while another runs is dropped, not queued. The activity is set before
    // the first wait, so a second call on the same thread already finds it.
    if (!m_projectURL || m_activity)
        co_return;
    const QString folder = *m_projectURL;
    setActivity(activity);
    const auto startedAt = std::chrono::steady_clock::now();
    QPointer<ProjectBranchState> self(this);
    std::optional<QString> message;
    try {
        QCoro::Task<ActionOutcome> running = work(folder, duzudevi::GitRemoteLimits{m_projectFolders, {}});
        ActionOutcome outcome = co_await std::move(running);
        // The work's own properties join those given at the start and win where a key occurs in
        // both. After an exception there are none to add, so a failed pull reports no conflicted
        // file count.
        properties.insert(outcome.properties);
        reportAction(activity, startedAt, properties, nullptr);
        // A note comes from work that succeeded, yet it is shown through the same message as an
        // error.
        message = std::move(outcome.note);
    } catch (const std::exception& error) {
        reportAction(activity, startedAt, properties, &error);
        message = failureSentence + u' ' + duzudevi::UserFacingError::descriptionOf(error);
    }
    if (!self)
        co_return;
    // Success without a note leaves an earlier message standing.
    if (message)
        setErrorMessage(std::move(message));
    // Runs after a failure too, since a failed action may still have changed the repository. The
    // activity lasts until the refresh ends, so the new listing is in place before another action
    // can start.
    QCoro::Task<> refreshing = refresh();
    co_await std::move(refreshing);
    if (self)
        setActivity(std::nullopt);
}

QCoro::Task<ProjectBranchState::ActionOutcome> ProjectBranchState::switchWork(std::shared_ptr<RepositoryGit> git,
                                                                              QString folder, QString name)
{
    const QString message = co_await git->switchBranch(folder, name);
    // The branch was switched, but the changes set aside were not put back, which the person has
    // to know. The test depends on the git layer's exact wording; other messages are dropped.
    if (message.contains(QStringLiteral("could not be restored")))
        co_return ActionOutcome{message, {}};
    co_return ActionOutcome{std::nullopt, {}};
}

QCoro::Task<ProjectBranchState::ActionOutcome> ProjectBranchState::fetchWork(std::shared_ptr<RepositoryGit> git,
                                                                             QString folder, QString remote,
                                                                             duzudevi::GitRemoteLimits limits)
{
    co_await git->fetch(folder, remote, limits);
    co_return ActionOutcome{};
}

QCoro::Task<ProjectBranchState::ActionOutcome> ProjectBranchState::pullWork(std::shared_ptr<RepositoryGit> git,
                                                                            QString folder,
                                                                            duzudevi::GitRemoteLimits limits)
{
    const duzudevi::GitPullResult result = co_await git->pull(folder, std::nullopt, std::nullopt, limits);
    const auto* conflicts = std::get_if<duzudevi::GitMergeResult::Conflicts>(&result.merge.outcome);
    // A pull that ends in conflicts is not an exception: with 3 conflicted files it is reported as
    // succeeded with a count of 3, and the note tells the person about them.
    if (conflicts == nullptr)
        co_return ActionOutcome{std::nullopt, {{QStringLiteral("conflicted_file_count"), 0}}};
    co_return ActionOutcome{pullConflictNote(conflicts->paths),
                            {{QStringLiteral("conflicted_file_count"), conflicts->paths.size()}}};
}

QCoro::Task<ProjectBranchState::ActionOutcome> ProjectBranchState::pushWork(std::shared_ptr<RepositoryGit> git,
                                                                            QString folder, QString branch,
                                                                            std::optional<QString> remote,
                                                                            duzudevi::GitRemoteLimits limits)
{
    co_await git->push(folder, branch, remote, std::nullopt, limits);
    co_return ActionOutcome{};
}

QCoro::Task<std::optional<QString>> ProjectBranchState::createBranch(QString name, std::optional<QString> startPoint,
                                                                     bool bringChanges)
{
    const QString trimmedName = name.trimmed();
    if (!m_projectURL || trimmedName.isEmpty())
        co_return enterBranchName;
    if (m_activity)
        co_return std::nullopt;
    const QString folder = *m_projectURL;
    const Activity activity = Activity::creating();
    setActivity(activity);
    // None stands for the current branch: with main checked out, a start point of "main" resolves
    // to none and from_current is reported as true.
    const std::optional<QString> resolved = resolvedStartPoint(startPoint, head());
    const auto startedAt = std::chrono::steady_clock::now();
    const QVariantMap properties{{QStringLiteral("from_current"), !resolved.has_value()},
                                 {QStringLiteral("leaves_changes"), !bringChanges}};
    QPointer<ProjectBranchState> self(this);
    std::shared_ptr<RepositoryGit> git = m_git;
    std::optional<QString> failure;
    try {
        co_await git->createBranchLeavingChanges(folder, trimmedName, resolved, !bringChanges);
        reportAction(activity, startedAt, properties, nullptr);
    } catch (const std::exception& error) {
        reportAction(activity, startedAt, properties, &error);
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (!self)
        co_return failure;
    // The failure is kept in a local and returned only after the refresh, so the caller resumes
    // with the listing already read again.
    QCoro::Task<> refreshing = refresh();
    co_await std::move(refreshing);
    if (self)
        setActivity(std::nullopt);
    co_return failure;
}

// A status that cannot be read also gives false, so false means that no changes were found, not
// that there are none.
QCoro::Task<bool> ProjectBranchState::hasUncommittedChanges()
{
    if (!m_projectURL || !duzudevi::GitManager::isRepository(*m_projectURL))
        co_return false;
    std::shared_ptr<RepositoryGit> git = m_git;
    try {
        const duzudevi::GitStatus status = co_await git->status(*m_projectURL);
        co_return !status.isClean();
    } catch (const std::exception&) {
        co_return false;
    }
}

QStringList ProjectBranchState::branchNames() const
{
    QStringList names;
    for (const Branch& branch : branches())
        names.append(branch.name);
    return names;
}

std::optional<QString> ProjectBranchState::resolvedStartPoint(const std::optional<QString>& startPoint,
                                                              const std::optional<Head>& head)
{
    if (!startPoint || startPoint->trimmed().isEmpty())
        return std::nullopt;
    // The kind is compared as well as the name, so a head that is not on a branch does not match a
    // start point that happens to have its name.
    if (head && head->kind == Head::Kind::branch && head->name == *startPoint)
        return std::nullopt;
    return startPoint;
}

// Shared by all objects of this class in the process, so two of them showing the same failing
// folder log it once between them.
LoggedFailures& ProjectBranchState::reportedRefreshFailures()
{
    static LoggedFailures failures(QStringLiteral("A repository's branches could not be read"),
                                   QStringLiteral("refresh_branches"));
    return failures;
}

// A null failure means success. The properties are a copy, so the caller's map stays unchanged,
// and the latency covers the git work but not the refresh, which starts after this call.
void ProjectBranchState::reportAction(const Activity& activity, std::chrono::steady_clock::time_point startedAt,
                                      QVariantMap properties, const std::exception* failure)
{
    properties.insert(QStringLiteral("action"), activity.actionName());
    properties.insert(QStringLiteral("latency_ms"), AnalyticsProperties::latencyMilliseconds(startedAt));
    if (failure == nullptr) {
        ProductAnalyticsManager::capture(AnalyticsEvent::gitActionSucceeded, properties);
        return;
    }
    properties.insert(QStringLiteral("reason"), ProjectIntake::gitFailureReason(*failure));
    properties.insert(QStringLiteral("error"), analyticsErrorDetail(*failure));
    ProductAnalyticsManager::capture(AnalyticsEvent::gitActionFailed, properties);
}

} // namespace vosk
