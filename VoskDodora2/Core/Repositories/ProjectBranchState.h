#pragma once

#include "Core/Repositories/BranchActivity.h"
#include "Core/Repositories/BranchListing.h"
#include "Core/Repositories/LocalBranch.h"
#include "Core/Repositories/LoggedFailures.h"
#include "Core/Repositories/RepositoryGit.h"

#include "Git/GitRemoteLimits.h"
#include "Git/GitStatus.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vosk {

// The branches of one repository folder as the branch chip and the branches
// sheet show them (what is checked out, the local branches with their
// upstream distance, the remote-tracking branches not yet checked out, the
// remote to fetch from and publish to), and the person's branch actions on
// it: switch, create, fetch, pull, push and publish. One action runs at a
// time; failures and notes go to errorMessage, analytics hears each action.
// Every change signal fires only when its value really changed. GUI thread
// only; the git work runs on the repository's queue.
class ProjectBranchState : public QObject {
    Q_OBJECT

public:
    using Head = duzudevi::GitStatus::Head;
    using Branch = LocalBranch;
    using Activity = BranchActivity;

    explicit ProjectBranchState(QObject* parent = nullptr);
    explicit ProjectBranchState(std::shared_ptr<RepositoryGit> git, QObject* parent = nullptr);

    // None before the first read and while the folder is no repository.
    const std::optional<Head>& head() const { return m_listing.head; }
    const std::vector<Branch>& branches() const { return m_listing.lists.branches; }
    const QStringList& remoteBranches() const { return m_listing.lists.remoteBranches; }
    const std::optional<QString>& remote() const { return m_listing.lists.remote; }
    // The running action; none while idle.
    const std::optional<Activity>& activity() const { return m_activity; }
    // The last failed action's sentence, or a finished one's note.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // The screens clear it once shown.
    void setErrorMessage(std::optional<QString> message);
    // The repository folder; none at first.
    const std::optional<QString>& projectURL() const { return m_projectURL; }
    // The project's folders (its root, then its used folders): fetch, pull,
    // push and publish reach a remote on this computer only inside one of
    // them. None are given at first, so no local remote is reached.
    const QStringList& projectFolders() const { return m_projectFolders; }
    void setProjectFolders(QStringList folders);

    // Points the state at the folder (clearing it when the folder changed) and refreshes.
    QCoro::Task<> load(std::optional<QString> projectURL);
    // Reads head, branches and remotes again. Only the latest refresh of the
    // folder still shown is published; a failed read keeps the state and is
    // logged once for the folder until one succeeds.
    QCoro::Task<> refresh();

    // A remote-tracking name ("origin/fix/a") switches to its local branch ("fix/a").
    QCoro::Task<> switchBranch(QString name, bool isRemote);
    // From remote; does nothing without one.
    QCoro::Task<> fetch();
    // The checked-out branch from its upstream.
    QCoro::Task<> pull();
    // Pushes the branch to remote, which becomes its upstream when it had none.
    QCoro::Task<> publish(QString branch);
    // Pushes the branch to its upstream.
    QCoro::Task<> push(QString branch);
    // Makes the branch at the start point (none or empty: the current head)
    // and switches to it, leaving the uncommitted changes on the old branch
    // unless they are brought along. Gives the text to show: why nothing was
    // made, or none on success and while another action runs.
    QCoro::Task<std::optional<QString>> createBranch(QString name, std::optional<QString> startPoint,
                                                     bool bringChanges);
    // Whether anything is staged, changed, new or conflicted; false without
    // a repository or when its status cannot be read.
    QCoro::Task<bool> hasUncommittedChanges();

    QStringList branchNames() const;

    // The start point the git layer is given: none for no start point, an
    // empty one, or the current branch's name.
    static std::optional<QString> resolvedStartPoint(const std::optional<QString>& startPoint,
                                                     const std::optional<Head>& head);
    // The folders whose failed refresh is logged, shared by every state.
    static LoggedFailures& reportedRefreshFailures();

signals:
    void headChanged();
    void branchesChanged();
    void remoteBranchesChanged();
    void remoteChanged();
    void activityChanged();
    void errorMessageChanged();

private:
    // Everything a refresh publishes.
    struct Listing {
        std::optional<Head> head;
        BranchListing lists;
    };
    // What an action's git work came to: a note to show, and analytics
    // properties beyond the action's own.
    struct ActionOutcome {
        std::optional<QString> note;
        QVariantMap properties;
    };
    using ActionWork = std::function<QCoro::Task<ActionOutcome>(QString folder, duzudevi::GitRemoteLimits limits)>;

    static QCoro::Task<Listing> read(std::shared_ptr<RepositoryGit> git, QString folder);
    // The git work of each action, given everything by value: it runs on
    // past the action's own suspension.
    static QCoro::Task<ActionOutcome> switchWork(std::shared_ptr<RepositoryGit> git, QString folder, QString name);
    static QCoro::Task<ActionOutcome> fetchWork(std::shared_ptr<RepositoryGit> git, QString folder, QString remote,
                                                duzudevi::GitRemoteLimits limits);
    static QCoro::Task<ActionOutcome> pullWork(std::shared_ptr<RepositoryGit> git, QString folder,
                                               duzudevi::GitRemoteLimits limits);
    static QCoro::Task<ActionOutcome> pushWork(std::shared_ptr<RepositoryGit> git, QString folder, QString branch,
                                               std::optional<QString> remote, duzudevi::GitRemoteLimits limits);
    QCoro::Task<> runAction(Activity activity, QString failureSentence, QVariantMap properties, ActionWork work);
    void publishListing(Listing listing);
    void setActivity(std::optional<Activity> activity);
    static void reportAction(const Activity& activity, std::chrono::steady_clock::time_point startedAt,
                             QVariantMap properties, const std::exception* failure);

    std::shared_ptr<RepositoryGit> m_git;
    Listing m_listing;
    std::optional<Activity> m_activity;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_projectURL;
    QStringList m_projectFolders;
    // Counts the refreshes started: an answer is published only when no
    // later refresh started meanwhile.
    quint64 m_refreshGeneration = 0;
};

} // namespace vosk
