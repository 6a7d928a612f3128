/*
 * Counts in passes: load() stores the folder and refresh() loops over countPass(), which reads the
 * folder's layout and either counts the folder itself or has one child state per repository count
 * its own. Results go through publish(), the one place that sets m_summary and
 * m_repositoryChanges, and its callers fill at most one of the two. A coroutine that touches
 * members after a wait checks a QPointer first, because the state can be destroyed while it is
 * suspended; repositoryDiffs() works from local copies instead.
 */
#include "Core/Repositories/UncommittedChangesState.h"

#include "Core/Repositories/ChangedValue.h"

#include "Foundation/Paths.h"
#include "Storage/ProjectLayout.h"

#include <QPointer>

#include <utility>

namespace vosk {

namespace {

// The child state is not compared: the same counts of the same repositories
// are no change to show.
bool sameChanges(const std::vector<UncommittedChangesState::RepositoryChanges>& left,
                 const std::vector<UncommittedChangesState::RepositoryChanges>& right)
{
    // Compared position by position, so the same repositories in another order count as a change.
    if (left.size() != right.size())
        return false;
    for (std::size_t index = 0; index < left.size(); ++index)
        if (left[index].url != right[index].url || left[index].summary != right[index].summary)
            return false;
    return true;
}

} // namespace

UncommittedChangesState::UncommittedChangesState(QObject* parent)
    : UncommittedChangesState(RepositoryGit::gitManager(), parent)
{
}

UncommittedChangesState::UncommittedChangesState(std::shared_ptr<RepositoryGit> git, QObject* parent)
    : QObject(parent)
    , m_git(std::move(git))
{
}

UncommittedChangesState::Summary UncommittedChangesState::totalSummary() const
{
    // With no summary the list is added up: repositories with 2 files, +10 -3 and 1 file, +5 -0
    // give 3 files, +15 -3. An empty list gives the default Summary.
    if (m_summary)
        return *m_summary;
    Summary total;
    for (const RepositoryChanges& repository : m_repositoryChanges) {
        total.filesChanged += repository.summary.filesChanged;
        total.insertions += repository.summary.insertions;
        total.deletions += repository.summary.deletions;
    }
    return total;
}

QCoro::Task<> UncommittedChangesState::load(std::optional<QString> projectURL)
{
    // Compared before m_projectURL is overwritten. Loading the same folder again keeps its numbers
    // on show during the count, while another folder's numbers must not stand under the new one.
    if (projectURL != m_projectURL)
        publish(std::nullopt, {});
    m_projectURL = std::move(projectURL);
    QCoro::Task<> refreshing = refresh();
    co_await std::move(refreshing);
}

QCoro::Task<> UncommittedChangesState::refresh()
{
    if (m_isRefreshing) {
        m_needsAnotherRefresh = true;
        co_return;
    }
    m_isRefreshing = true;
    QPointer<UncommittedChangesState> self(this);
    do {
        // Cleared before the pass, so that a request arriving while the pass waits is still seen
        // by the loop condition. Three refresh() calls during one pass set the flag three times
        // and lead to one more pass, not three.
        m_needsAnotherRefresh = false;
        if (!m_projectURL) {
            publish(std::nullopt, {});
            break;
        }
        // The member is read anew in each round, which is how a folder set by load() during a run
        // gets counted. countPass() takes its own copy, since load() may replace the member while
        // the pass waits.
        QCoro::Task<> counting = countPass(*m_projectURL);
        co_await std::move(counting);
        // Has to come before the loop condition, which reads a member.
        if (!self)
            co_return;
    } while (m_needsAnotherRefresh);
    // Reset before the signal, so that a slot calling refresh() from didRefresh starts a new run
    // instead of merely setting the flag.
    m_isRefreshing = false;
    emit didRefresh();
}

QCoro::Task<> UncommittedChangesState::countPass(QString folder)
{
    const duzudevi::ProjectLayout layout = duzudevi::ProjectLayout::detect(folder);
    if (layout.isRepository()) {
        QCoro::Task<> counting = countRepository(folder);
        co_await std::move(counting);
    } else if (layout.repositories().isEmpty()) {
        publish(std::nullopt, {});
    } else {
        QCoro::Task<> counting = countRepositories(folder, layout.repositories());
        co_await std::move(counting);
    }
}

QCoro::Task<> UncommittedChangesState::countRepository(QString folder)
{
    QPointer<UncommittedChangesState> self(this);
    std::shared_ptr<RepositoryGit> git = m_git;
    std::optional<Summary> counted;
    try {
        QCoro::Task<Summary> counting = git->workingChanges(folder);
        counted = co_await std::move(counting);
    } catch (const std::exception& error) {
        reportedCountFailures().report(folder, error);
        co_return;
    }
    // The failure log is static, so it can be cleared before the check that this object still
    // exists.
    reportedCountFailures().clear(folder);
    if (!self || m_projectURL != folder)
        co_return;
    publish(counted, {});
}

QCoro::Task<> UncommittedChangesState::countRepositories(QString folder, QStringList names)
{
    QPointer<UncommittedChangesState> self(this);
    std::vector<RepositoryChanges> changed;
    for (const QString& name : names) {
        const QString repository = duzudevi::Paths::appending(folder, name);
        // Held in this frame, so the child outlives its own load() even if this state is destroyed
        // during the wait.
        std::shared_ptr<UncommittedChangesState> child = childFor(repository);
        QCoro::Task<> loading = child->load(repository);
        co_await std::move(loading);
        if (!self)
            co_return;
        // A child whose count failed still carries its earlier summary, if it had one, and stays
        // listed with it. The same goes for a child already refreshing, whose load() returns at
        // once.
        if (child->summary() && child->summary()->filesChanged != 0)
            changed.push_back({repository, *child->summary(), child});
    }
    if (m_projectURL != folder)
        co_return;
    publish(std::nullopt, std::move(changed));
}

std::shared_ptr<UncommittedChangesState> UncommittedChangesState::childFor(const QString& repository) const
{
    // Reusing the listed child preserves its last count through a failing one and keeps the
    // pointer that holders follow. Repositories without changes are not in the list, so they get a
    // new child in each pass. The child has no QObject parent because the shared_ptr owns it.
    for (const RepositoryChanges& existing : m_repositoryChanges)
        if (existing.url == repository)
            return existing.state;
    return std::make_shared<UncommittedChangesState>(m_git);
}

UncommittedChangesState::Summary UncommittedChangesState::lastCountOf(const QString& repository) const
{
    if (m_summary)
        return repository == m_projectURL ? *m_summary : Summary{};
    for (const RepositoryChanges& counted : m_repositoryChanges)
        if (counted.url == repository)
            return counted.summary;
    return {};
}

void UncommittedChangesState::publish(std::optional<Summary> summary, std::vector<RepositoryChanges> repositoryChanges)
{
    // The summary is replaced and signalled before the list, so a slot directly connected to
    // summaryChanged still reads the previous repositoryChanges().
    if (replaceIfDifferent(m_summary, std::move(summary)))
        emit summaryChanged();
    if (sameChanges(m_repositoryChanges, repositoryChanges))
        return;
    m_repositoryChanges = std::move(repositoryChanges);
    emit repositoryChangesChanged();
}

QCoro::Task<std::vector<UncommittedChangesState::RepositoryDiff>> UncommittedChangesState::repositoryDiffs(
    duzudevi::CancellationToken cancellation)
{
    std::vector<RepositoryDiff> diffs;
    if (!m_projectURL)
        co_return diffs;
    const QString folder = *m_projectURL;
    const duzudevi::ProjectLayout layout = duzudevi::ProjectLayout::detect(folder);
    QStringList repositories;
    if (layout.isRepository())
        repositories.append(folder);
    for (const QString& name : layout.repositories())
        repositories.append(duzudevi::Paths::appending(folder, name));
    const bool showsRepositoryName = !layout.isRepository();
    // Everything of this object is taken before the first wait: a sheet
    // closed meanwhile may have destroyed it.
    std::shared_ptr<RepositoryGit> git = m_git;
    // Runs parallel to repositories: counts[i] belongs to repositories[i], so both must be filled
    // in the same order.
    std::vector<Summary> counts;
    for (const QString& repository : repositories)
        counts.push_back(lastCountOf(repository));
    for (qsizetype index = 0; index < repositories.size(); ++index) {
        const QString& repository = repositories[index];
        cancellation.throwIfCancelled();
        QCoro::Task<duzudevi::GitWorkingChanges> reading = git->changedFiles(repository);
        duzudevi::GitWorkingChanges changes = co_await std::move(reading);
        // The fresh listing decides here: a repository that has become clean is skipped even if
        // its last count was not zero.
        if (changes.summary.filesChanged == 0)
            continue;
        const Summary& counted = counts[size_t(index)];
        changes.summary.insertions = counted.insertions;
        changes.summary.deletions = counted.deletions;
        diffs.push_back({repository, std::move(changes), showsRepositoryName});
    }
    co_return diffs;
}

LoggedFailures& UncommittedChangesState::reportedCountFailures()
{
    static LoggedFailures failures(QStringLiteral("A repository's uncommitted changes could not be counted"),
                                   QStringLiteral("count_uncommitted_changes"));
    return failures;
}

} // namespace vosk
