#pragma once

#include "Screens/Repositories/CommitSheetRules.h"

#include "Core/Repositories/RepositoryGit.h"
#include "Core/Repositories/UncommittedChangesState.h"

#include "Core/RunningChats/RunningChats.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vosk {

// What the commit sheet holds and does, apart from its widgets: the changed
// files of every repository of the project, loaded from the project's
// UncommittedChangesState (overlapping loads collapse into one more pass)
// with their lines read file by file as the list shows them, the message,
// the chosen repository, and the commit of that repository's changes with
// its follow-up reload. A commit never starts while a running
// chat reaches the chosen repository, whatever lock the presenter passed:
// the lock is checked again at the tap. A commit runs to its end even when
// the sheet goes. GUI thread only.
class CommitSheetState final : public QObject {
    Q_OBJECT

public:
    using Summary = duzudevi::GitChangeSummary;

    struct Presentation {
        // The agent works on the project, as the presenter decides it.
        bool isLocked = false;
        // Shown as a sheet with a close action: every end of a refresh of the
        // changes reloads the list, whoever started it.
        bool reloadsOnEveryRefresh = false;
        // Called after every successful commit, also when the sheet went meanwhile.
        std::function<void()> onCommitted;
    };

    CommitSheetState(std::shared_ptr<UncommittedChangesState> changes, std::shared_ptr<RepositoryGit> git,
                     Presentation presentation, QObject* parent = nullptr);
    // Ends the list's own load.
    ~CommitSheetState() override;

    const std::shared_ptr<UncommittedChangesState>& changes() const { return m_changes; }
    const CommitSheetRules::Repositories& repositories() const { return m_repositories; }
    const std::optional<QString>& selectedRepositoryURL() const { return m_selectedRepositoryURL; }
    const RepositoryDiffSection* selectedRepository() const;
    std::optional<Summary> totals() const;
    const std::optional<QString>& loadError() const { return m_loadError; }
    const std::optional<QString>& commitError() const { return m_commitError; }
    const QString& message() const { return m_message; }
    bool isCommitting() const { return m_isCommitting; }
    bool isLoading() const { return m_isLoading; }
    bool isExpanded() const { return m_isExpanded; }
    bool reloadsOnEveryRefresh() const { return m_presentation.reloadsOnEveryRefresh; }
    // The presenter's lock, or a running chat that reached the chosen
    // repository when it was last checked.
    bool isLocked() const;
    bool canCommit() const;

    // The presenter's lock changed while the sheet shows.
    void setLocked(bool isLocked);
    void setMessage(const QString& message);
    void setExpanded(bool isExpanded);
    void selectRepository(const QString& url);
    void clearCommitError();

    // The list's own work when it comes on screen: it loads, then refreshes
    // the changes (whose end loads the sheet's list again).
    QCoro::Task<> appear();
    // Loads the list, or asks the running load for one more pass. The files
    // read in the list it replaces are read again before it is shown.
    QCoro::Task<> load();
    // Reads the lines of the unread files of the repository at those
    // positions that were not asked for since the list was loaded; one read
    // runs at a time, on the repository's queue, and filesRead tells its end.
    void readFiles(int repository, const std::vector<int>& sections);
    // The Commit button: starts the commit of the chosen repository unless it
    // cannot start now.
    void commit();

    // The analytics of the sheet coming on screen, from the state's last counts.
    void reportOpened() const;

signals:
    // Any value above changed.
    void changed();
    // The list was replaced by a load.
    void repositoriesChanged();
    // The files of the repository at those positions, in order, were read
    // and filled in where they are; the rest of the list stays as it was.
    void filesRead(int repository, const std::vector<int>& sections);
    // A commit left nothing to commit: the sheet closes as its Close button does.
    void closeRequested();

private:
    static QCoro::Task<> appearing(QPointer<CommitSheetState> self, std::shared_ptr<UncommittedChangesState> changes,
                                   duzudevi::CancellationToken cancellation);
    // A file of the list: its repository's position and its own.
    using FilePosition = std::pair<int, int>;

    static QCoro::Task<> loadPasses(QPointer<CommitSheetState> self, duzudevi::CancellationToken cancellation);
    static QCoro::Task<bool> loadDiffs(QPointer<CommitSheetState> self, duzudevi::CancellationToken cancellation);
    // The built list with the files filled in whose paths were read in the
    // list shown, by repository URL.
    static QCoro::Task<std::vector<RepositoryDiffSection>> readAgain(std::shared_ptr<RepositoryGit> git,
                                                                     QHash<QString, QSet<QString>> readPaths,
                                                                     std::vector<RepositoryDiffSection> built);
    QHash<QString, QSet<QString>> readPaths() const;
    static QCoro::Task<> readAskedFiles(QPointer<CommitSheetState> self);
    // The next files asked for, all of one repository and at most a read's worth.
    std::vector<FilePosition> takeAskedBatch();
    static QCoro::Task<> performCommit(QPointer<CommitSheetState> self, std::shared_ptr<UncommittedChangesState> changes,
                                       std::shared_ptr<RepositoryGit> git, std::function<void()> onCommitted,
                                       RepositoryDiffSection repository, QString message, qint64 repositoryCount,
                                       std::chrono::steady_clock::time_point startedAt);
    static QCoro::Task<> reloadAfterCommit(QPointer<CommitSheetState> self, std::shared_ptr<UncommittedChangesState> changes);
    void storeList(std::vector<RepositoryDiffSection> repositories);
    // The list changed: what was asked of the one before is not read into it.
    void forgetAskedFiles();
    void checkRunningChats();
    void reloadInBackground();
    // After a commit: closes when its reload left nothing to commit.
    void closeIfNothingLeft();

    std::shared_ptr<UncommittedChangesState> m_changes;
    std::shared_ptr<RepositoryGit> m_git;
    Presentation m_presentation;
    duzudevi::CancellationToken m_listCancellation;
    CommitSheetRules::Repositories m_repositories;
    // Replaced with every stored list, so that a read for an earlier list is dropped.
    quint64 m_listGeneration = 0;
    std::set<FilePosition> m_askedFiles;
    std::vector<FilePosition> m_filesToRead;
    bool m_isReadingFiles = false;
    std::optional<QString> m_selectedRepositoryURL;
    std::optional<QString> m_loadError;
    std::optional<QString> m_commitError;
    QString m_message;
    bool m_isCommitting = false;
    bool m_isExpanded = true;
    bool m_isLoading = false;
    bool m_needsReload = false;
    bool m_closesWhenLoaded = false;
    bool m_runningChatReachesSelection = false;
};

} // namespace vosk
