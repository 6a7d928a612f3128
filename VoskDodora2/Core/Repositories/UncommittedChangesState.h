#pragma once

#include "Core/Repositories/LoggedFailures.h"
#include "Core/Repositories/RepositoryGit.h"

#include "Foundation/CancellationToken.h"
#include "Git/GitDiffValues.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vosk {

// How much of a project is not committed yet: files changed and lines
// inserted and deleted, for a project folder that is one repository, or for
// each repository directly inside a project folder that holds several. Its
// owners refresh it whenever the files may have changed; overlapping
// refreshes collapse into one more pass, and didRefresh tells the end of each
// run. A count that arrives after the project changed is dropped; a failing
// count keeps the numbers shown and is logged once for the repository until
// it succeeds. Change signals fire only when a value really changed. GUI
// thread only; the git work runs on each repository's queue, one repository
// after another.
class UncommittedChangesState : public QObject {
    Q_OBJECT

public:
    using Summary = duzudevi::GitChangeSummary;

    // A repository of a folder project with changes, and the state that counted it.
    struct RepositoryChanges {
        QString url;
        Summary summary;
        std::shared_ptr<UncommittedChangesState> state;
    };

    // A repository's changed files, for the commit sheet: named, without
    // their lines, which the sheet reads file by file as it shows them.
    struct RepositoryDiff {
        QString url;
        duzudevi::GitWorkingChanges changes;
        // The project holds several repositories, so the sheet names each.
        bool showsRepositoryName = false;
    };

    // The most diff lines the commit sheet keeps of one file and of one repository.
    static constexpr qint64 diffLinesPerFile = 2000;
    static constexpr qint64 diffLinesPerRepository = 20000;

    explicit UncommittedChangesState(QObject* parent = nullptr);
    explicit UncommittedChangesState(std::shared_ptr<RepositoryGit> git, QObject* parent = nullptr);

    // Only while the project folder is itself a repository that has been counted.
    const std::optional<Summary>& summary() const { return m_summary; }
    // Only for a folder of repositories: those with changes, in the folder's order.
    const std::vector<RepositoryChanges>& repositoryChanges() const { return m_repositoryChanges; }
    const std::optional<QString>& projectURL() const { return m_projectURL; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool needsAnotherRefresh() const { return m_needsAnotherRefresh; }
    // summary(), or the sum over repositoryChanges().
    Summary totalSummary() const;

    // Points the state at the folder, clearing what it showed when the folder
    // changed, and refreshes; while a run is going, it returns at once and the
    // run counts the new folder in one more pass.
    QCoro::Task<> load(std::optional<QString> projectURL);
    // Counts the project again, or, while a run is going, asks it for one
    // more pass and returns at once.
    QCoro::Task<> refresh();
    // The changed files of every repository of the project that has changes,
    // named without their lines (no patch is made), read one repository after
    // another; each repository's insertions and deletions are the state's
    // last count of it, its files changed those listed. The first failure,
    // or the cancellation between two repositories, ends it with that error.
    // Leaves the state as it is.
    QCoro::Task<std::vector<RepositoryDiff>> repositoryDiffs(
        duzudevi::CancellationToken cancellation = duzudevi::CancellationToken());

    // The repositories whose failed count is logged, shared by every state.
    static LoggedFailures& reportedCountFailures();

signals:
    void summaryChanged();
    void repositoryChangesChanged();
    // A refresh run ended, whatever it found.
    void didRefresh();

private:
    // One pass over the folder: counts and publishes unless the project changed meanwhile.
    QCoro::Task<> countPass(QString folder);
    QCoro::Task<> countRepository(QString folder);
    QCoro::Task<> countRepositories(QString folder, QStringList names);
    std::shared_ptr<UncommittedChangesState> childFor(const QString& repository) const;
    // The last count of the project's repository at the URL; zeros when it has none.
    Summary lastCountOf(const QString& repository) const;
    void publish(std::optional<Summary> summary, std::vector<RepositoryChanges> repositoryChanges);

    std::shared_ptr<RepositoryGit> m_git;
    std::optional<Summary> m_summary;
    std::vector<RepositoryChanges> m_repositoryChanges;
    std::optional<QString> m_projectURL;
    bool m_isRefreshing = false;
    bool m_needsAnotherRefresh = false;
};

} // namespace vosk
