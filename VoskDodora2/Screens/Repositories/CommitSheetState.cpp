/*
 * Loads the list of changed files, reads their lines in batches on demand, and commits the chosen
 * repository's changes. Loads meet in loadPasses, where m_isLoading lets one run at a time and
 * m_needsReload records that another pass is owed; storeList then replaces the list and drops the
 * reads queued for the old one. The long-running work sits in static coroutines that hold a
 * QPointer to the state and shared pointers to its services, since the state may be deleted at any
 * suspension. After each co_await the pointer must be tested again before use.
 */
#include "Screens/Repositories/CommitSheetState.h"

#include "Core/RunningChats/RunningChats.h"
#include "Screens/Repositories/DiffSectionBuilding.h"

#include "Core/Analytics/AnalyticsEvent.h"
#include "Core/Analytics/AnalyticsProperties.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/AnalyticsErrorDetail.h"
#include "Core/Repositories/GitFailureTexts.h"

#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

#include <utility>

namespace vosk {

namespace {

// Shared by the events for opening the sheet and for a successful commit, so both carry the same
// four keys.
QVariantMap countProperties(const duzudevi::GitChangeSummary& summary, qint64 repositoryCount)
{
    return {{QStringLiteral("files_changed"), summary.filesChanged},
            {QStringLiteral("insertions"), summary.insertions},
            {QStringLiteral("deletions"), summary.deletions},
            {QStringLiteral("repository_count"), repositoryCount}};
}

// The paths git reads the repository's files at the positions by.
QStringList pathsOfFiles(const RepositoryDiffSection& repository, const std::vector<int>& positions)
{
    QStringList paths;
    for (const int position : positions)
        paths += repository.pathsToRead(position);
    return paths;
}

// The files' lines, within what the repository may still keep.
QCoro::Task<duzudevi::GitWorkingChanges> readLines(std::shared_ptr<RepositoryGit> git, QString repository, QStringList paths,
                                                   qint64 linesLeft)
{
    // A repository that has used up its allowance passes 0 rather than a negative limit: linesLeft
    // of -20 becomes 0.
    return git->fileChanges(std::move(repository), std::move(paths), UncommittedChangesState::diffLinesPerFile,
                            qMax<qint64>(0, linesLeft));
}

// The most files one git read takes; 70 queued files of one repository are read as 64 and then 6.
constexpr std::size_t filesPerRead = 64;

// What a failed commit leaves for the alert and the analytics.
struct CommitFailure {
    // The description goes to the alert; the reason and the detail go only to analytics.
    QString description;
    QString reason;
    QString detail;
};

} // namespace

CommitSheetState::CommitSheetState(std::shared_ptr<UncommittedChangesState> changes, std::shared_ptr<RepositoryGit> git,
                                   Presentation presentation, QObject* parent)
    : QObject(parent)
    , m_changes(std::move(changes))
    , m_git(std::move(git))
    , m_presentation(std::move(presentation))
{
    // Without this flag a refresh started elsewhere leaves the list alone, and it reloads only
    // through appear, load or a commit.
    if (m_presentation.reloadsOnEveryRefresh)
        connect(m_changes.get(), &UncommittedChangesState::didRefresh, this, &CommitSheetState::reloadInBackground);
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this, &CommitSheetState::checkRunningChats);
}

CommitSheetState::~CommitSheetState()
{
    // Only the load begun by appear carries this token. The other loads pass a fresh one and stop
    // by finding their QPointer null.
    m_listCancellation.cancel();
}

const RepositoryDiffSection* CommitSheetState::selectedRepository() const
{
    return CommitSheetRules::selectedRepository(m_repositories, m_selectedRepositoryURL);
}

std::optional<CommitSheetState::Summary> CommitSheetState::totals() const
{
    return CommitSheetRules::totals(m_repositories);
}

bool CommitSheetState::isLocked() const
{
    // The second part is a stored answer, brought up to date by checkRunningChats, so asking for
    // the lock does not itself look at the running chats.
    return m_presentation.isLocked || m_runningChatReachesSelection;
}

bool CommitSheetState::canCommit() const
{
    // The values fill CommitConditions in the order its fields are declared. Several neighbours
    // are bools, so a changed order there would still compile and mix up the conditions.
    return CommitSheetRules::canCommit({m_message, selectedRepository() != nullptr, m_isCommitting, m_isLoading, isLocked(),
                                        m_loadError.has_value()});
}

void CommitSheetState::setLocked(bool isLocked)
{
    // An unchanged value emits nothing, here and in the setters below, so a view that writes back
    // what it has just been told does not start a loop.
    if (isLocked == m_presentation.isLocked)
        return;
    m_presentation.isLocked = isLocked;
    emit changed();
}

void CommitSheetState::setMessage(const QString& message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit changed();
}

void CommitSheetState::setExpanded(bool isExpanded)
{
    if (isExpanded == m_isExpanded)
        return;
    m_isExpanded = isExpanded;
    emit changed();
}

void CommitSheetState::selectRepository(const QString& url)
{
    m_selectedRepositoryURL = url;
    // The lock belongs to the chosen repository, so it is worked out anew before listeners hear of
    // the new choice.
    checkRunningChats();
    emit changed();
}

void CommitSheetState::clearCommitError()
{
    if (!m_commitError)
        return;
    m_commitError.reset();
    emit changed();
}

QCoro::Task<> CommitSheetState::appear()
{
    // Passes copies to a static coroutine instead of being one itself, so that nothing in the
    // suspended work depends on this object being alive.
    return appearing(QPointer(this), m_changes, m_listCancellation);
}

QCoro::Task<> CommitSheetState::appearing(QPointer<CommitSheetState> self, std::shared_ptr<UncommittedChangesState> changes,
                                          duzudevi::CancellationToken cancellation)
{
    // The file list is quick to read, the count is not: the list first, in both presentations.
    co_await loadPasses(self, cancellation);
    if (!cancellation.isCancelled())
        co_await changes->refresh();
}

QCoro::Task<> CommitSheetState::load()
{
    return loadPasses(QPointer(this), duzudevi::CancellationToken());
}

void CommitSheetState::reloadInBackground()
{
    duzudevi::launchTask(this, QStringLiteral("load_commit_sheet"),
                         [self = QPointer(this)] { return loadPasses(self, duzudevi::CancellationToken()); });
}

QCoro::Task<> CommitSheetState::loadPasses(QPointer<CommitSheetState> self, duzudevi::CancellationToken cancellation)
{
    if (!self)
        co_return;
    // A load is running, and what it has read may already be old. The caller returns at once
    // without waiting, and the running load makes one more pass; three requests during one pass
    // still cost a single extra one.
    if (self->m_isLoading) {
        self->m_needsReload = true;
        co_return;
    }
    self->m_isLoading = true;
    self->m_needsReload = false;
    emit self->changed();
    for (;;) {
        const bool goesOn = co_await loadDiffs(self, cancellation);
        if (!self)
            co_return;
        // A cancelled pass, or one whose state is gone, ends the loop whatever is owed. A failed
        // pass returns true, so an owed pass still gets its chance to succeed.
        if (!goesOn || !self->m_needsReload)
            break;
        self->m_needsReload = false;
    }
    // Cleared before the closing check below, because closeIfNothingLeft would otherwise see a
    // running load and put the decision off again.
    self->m_isLoading = false;
    emit self->changed();
    // Last: closing may delete the sheet and this state with it.
    if (std::exchange(self->m_closesWhenLoaded, false))
        self->closeIfNothingLeft();
}

QCoro::Task<bool> CommitSheetState::loadDiffs(QPointer<CommitSheetState> self, duzudevi::CancellationToken cancellation)
{
    self->m_loadError.reset();
    emit self->changed();
    // Local copies keep both services alive across the suspensions below, even if the state is
    // deleted meanwhile.
    const std::shared_ptr<UncommittedChangesState> changes = self->m_changes;
    const std::shared_ptr<RepositoryGit> git = self->m_git;
    std::optional<QString> failure;
    try {
        std::vector<UncommittedChangesState::RepositoryDiff> diffs = co_await changes->repositoryDiffs(cancellation);
        // Work that completed despite a cancellation is turned into CancelledError here, so its
        // result is never stored.
        cancellation.throwIfCancelled();
        std::vector<RepositoryDiffSection> built = co_await buildDiffSections(std::move(diffs));
        cancellation.throwIfCancelled();
        if (!self)
            co_return false;
        // So that the lines in sight do not go blank while they are read again.
        built = co_await readAgain(git, self->readPaths(), std::move(built));
        cancellation.throwIfCancelled();
        if (!self)
            co_return false;
        self->storeList(std::move(built));
        co_return true;
    } catch (const duzudevi::CancelledError&) {
        // The list shown stays as it was and no error is set.
        co_return false;
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (!self)
        co_return false;
    // The old list goes together with its queued reads, with no suspension in between;
    // readAskedFiles relies on a queued file having a list to point into.
    self->m_repositories.reset();
    self->forgetAskedFiles();
    self->m_loadError = CommitSheetRules::loadFailureText(*failure);
    emit self->repositoriesChanged();
    emit self->changed();
    co_return true;
}

QHash<QString, QSet<QString>> CommitSheetState::readPaths() const
{
    // Files are remembered by path and not by position, as a new load may order them differently.
    QHash<QString, QSet<QString>> read;
    if (!m_repositories)
        return read;
    for (const RepositoryDiffSection& repository : *m_repositories)
        for (const DiffSection& section : repository.sections)
            if (section.isRead)
                read[repository.url].insert(section.file.path);
    return read;
}

QCoro::Task<std::vector<RepositoryDiffSection>> CommitSheetState::readAgain(std::shared_ptr<RepositoryGit> git,
                                                                           QHash<QString, QSet<QString>> readPaths,
                                                                           std::vector<RepositoryDiffSection> built)
{
    // Finds the remembered paths at their new positions: a file read at position 3 of the old list
    // may now stand at 1. Paths that are no longer changed match nothing and drop out. The
    // repositories are read one after another, and a read that throws fails the whole pass in
    // loadDiffs.
    for (RepositoryDiffSection& repository : built) {
        const QSet<QString> paths = readPaths.value(repository.url);
        std::vector<int> positions;
        for (int position = 0; position < int(repository.sections.size()) && !paths.isEmpty(); ++position)
            if (paths.contains(repository.sections[size_t(position)].file.path))
                positions.push_back(position);
        if (positions.empty())
            continue;
        duzudevi::GitWorkingChanges read =
            co_await readLines(git, repository.url, pathsOfFiles(repository, positions), repository.linesLeft);
        repository.fillRead(positions, std::move(read.files));
    }
    co_return built;
}

void CommitSheetState::readFiles(int repository, const std::vector<int>& sections)
{
    // Positions come from a view and may be out of range for the present list; these are ignored,
    // here and for the files below.
    if (!m_repositories || repository < 0 || repository >= int(m_repositories->size()))
        return;
    const RepositoryDiffSection& shown = (*m_repositories)[size_t(repository)];
    for (const int section : sections) {
        if (section < 0 || section >= int(shown.sections.size()) || shown.sections[size_t(section)].isRead)
            continue;
        // The insertion succeeds only the first time, so a file scrolled in and out of sight is
        // queued once. The entry outlasts the read and goes only when the read fails or the list
        // is replaced.
        if (m_askedFiles.insert({repository, section}).second)
            m_filesToRead.emplace_back(repository, section);
    }
    // A running reader takes up the newly queued files by itself, as it loops until the queue is
    // empty.
    if (m_isReadingFiles || m_filesToRead.empty())
        return;
    // Set before the launch, so that another call cannot start a second reader.
    m_isReadingFiles = true;
    duzudevi::launchTask(this, QStringLiteral("read_commit_sheet_files"), [self = QPointer(this)] { return readAskedFiles(self); });
}

// The queue must not be empty, as its first entry decides the repository. The order within each
// part is kept: (0,1), (1,4), (0,2) gives the batch (0,1), (0,2) and leaves (1,4).
std::vector<CommitSheetState::FilePosition> CommitSheetState::takeAskedBatch()
{
    std::vector<FilePosition> batch;
    std::vector<FilePosition> later;
    const int repository = m_filesToRead.front().first;
    for (const FilePosition& file : m_filesToRead) {
        if (file.first == repository && batch.size() < filesPerRead)
            batch.push_back(file);
        else
            later.push_back(file);
    }
    m_filesToRead = std::move(later);
    return batch;
}

QCoro::Task<> CommitSheetState::readAskedFiles(QPointer<CommitSheetState> self)
{
    while (self && !self->m_filesToRead.empty()) {
        // Taken before the read starts; if it differs afterwards, the positions belong to a list
        // that is gone.
        const quint64 generation = self->m_listGeneration;
        const std::vector<FilePosition> batch = self->takeAskedBatch();
        const int repository = batch.front().first;
        std::vector<int> positions;
        for (const FilePosition& file : batch)
            positions.push_back(file.second);
        // The list surely exists, as the queue is cleared whenever the list is replaced or
        // dropped. This reference is good only until the co_await below, so everything needed from
        // it is used to build the task first.
        const RepositoryDiffSection& asked = (*self->m_repositories)[size_t(repository)];
        QCoro::Task<duzudevi::GitWorkingChanges> reading =
            readLines(self->m_git, asked.url, pathsOfFiles(asked, positions), asked.linesLeft);
        std::optional<duzudevi::GitWorkingChanges> read;
        try {
            read = co_await std::move(reading);
        } catch (const std::exception&) {
            // Asked for again when they next come into sight.
            if (self && self->m_listGeneration == generation)
                for (const FilePosition& file : batch)
                    self->m_askedFiles.erase(file);
            continue;
        }
        // Lines read for an earlier list would land in the wrong files. The loop goes on with what
        // has been queued since, or ends if the state is gone.
        if (!self || self->m_listGeneration != generation)
            continue;
        // The repository is looked up afresh, and only the positions that fillRead reports as
        // filled are announced.
        const std::vector<int> filled = (*self->m_repositories)[size_t(repository)].fillRead(positions, std::move(read->files));
        if (!filled.empty())
            emit self->filesRead(repository, filled);
    }
    // Nothing suspends between finding the queue empty and this line, so no file can be queued in
    // between and left without a reader.
    if (self)
        self->m_isReadingFiles = false;
}

void CommitSheetState::forgetAskedFiles()
{
    // The new number makes a read already under way discard its result; clearing the two
    // collections deals with those not yet begun.
    ++m_listGeneration;
    m_askedFiles.clear();
    m_filesToRead.clear();
}

void CommitSheetState::storeList(std::vector<RepositoryDiffSection> repositories)
{
    // Must come before the move below, which empties the parameter.
    m_selectedRepositoryURL = CommitSheetRules::selectionAfterLoad(repositories, m_selectedRepositoryURL);
    m_repositories = std::move(repositories);
    forgetAskedFiles();
    // First, so that views reading the rows in place never see them stale.
    emit repositoriesChanged();
    checkRunningChats();
    emit changed();
}

void CommitSheetState::checkRunningChats()
{
    const RepositoryDiffSection* repository = selectedRepository();
    const bool reaches = repository && RunningChats::shared().runningChatReaches(repository->url, std::nullopt);
    // Emits only when the answer changes, so callers that altered something else emit changed
    // themselves.
    if (reaches == m_runningChatReachesSelection)
        return;
    m_runningChatReachesSelection = reaches;
    emit changed();
}

void CommitSheetState::commit()
{
    // The stored lock may be out of date, so it is refreshed before canCommit reads it. The
    // pointer is fetched afterwards, since listeners run during this call.
    checkRunningChats();
    const RepositoryDiffSection* repository = selectedRepository();
    if (!canCommit() || !repository)
        return;
    const qint64 repositoryCount = m_repositories ? qint64(m_repositories->size()) : 1;
    // Set before the task is launched, so that a second tap is refused by canCommit.
    m_isCommitting = true;
    emit changed();
    // The task gets its own copies of all it needs, the repository included, because a reload may
    // replace the list and the sheet may go before the commit ends.
    duzudevi::launchTask(
        this, QStringLiteral("commit_changes"),
        [self = QPointer(this), changes = m_changes, git = m_git, onCommitted = m_presentation.onCommitted,
         repository = *repository, message = CommitSheetRules::committedMessage(m_message), repositoryCount,
         startedAt = std::chrono::steady_clock::now()] {
            return performCommit(self, changes, git, onCommitted, repository, message, repositoryCount, startedAt);
        });
}

QCoro::Task<> CommitSheetState::performCommit(QPointer<CommitSheetState> self, std::shared_ptr<UncommittedChangesState> changes,
                                              std::shared_ptr<RepositoryGit> git, std::function<void()> onCommitted,
                                              RepositoryDiffSection repository, QString message, qint64 repositoryCount,
                                              std::chrono::steady_clock::time_point startedAt)
{
    std::optional<CommitFailure> failure;
    try {
        co_await git->commit(repository.url, message, QStringList());
    } catch (const std::exception& error) {
        failure = CommitFailure{duzudevi::UserFacingError::descriptionOf(error), ProjectIntake::gitFailureReason(error),
                                analyticsErrorDetail(error)};
    }
    if (!failure) {
        QVariantMap properties = countProperties(repository.summary, repositoryCount);
        properties.insert(QStringLiteral("latency_ms"), AnalyticsProperties::latencyMilliseconds(startedAt));
        ProductAnalyticsManager::capture(AnalyticsEvent::changesCommitted, properties);
        // Only a successful commit clears the message; after a failure the text stays for another
        // try. The analytics and onCommitted do not depend on the state still being there.
        if (self) {
            self->m_message.clear();
            emit self->changed();
        }
        if (onCommitted)
            onCommitted();
    } else {
        if (self) {
            self->m_commitError = CommitSheetRules::commitFailureText(repository.url, failure->description);
            emit self->changed();
        }
        ProductAnalyticsManager::capture(AnalyticsEvent::commitFailed,
                                         {{QStringLiteral("reason"), failure->reason},
                                          {QStringLiteral("error"), failure->detail},
                                          {QStringLiteral("repository_count"), repositoryCount}});
    }
    // Runs after a failure too. m_isCommitting stays set meanwhile, so no new commit can start
    // until this returns.
    co_await reloadAfterCommit(self, changes);
    if (!self)
        co_return;
    self->m_isCommitting = false;
    emit self->changed();
    // Last: closing may delete the sheet and this state with it.
    if (!failure)
        self->closeIfNothingLeft();
}

void CommitSheetState::closeIfNothingLeft()
{
    // A list that is absent after a failed load does not count as empty, so the sheet stays open
    // to show the error.
    if (m_repositories && m_repositories->empty()) {
        emit closeRequested();
        return;
    }
    // A load that a refresh started meanwhile took the commit's reload as
    // its pass owed: its end decides.
    if (m_isLoading)
        m_closesWhenLoaded = true;
}

QCoro::Task<> CommitSheetState::reloadAfterCommit(QPointer<CommitSheetState> self, std::shared_ptr<UncommittedChangesState> changes)
{
    // Both steps work without the state: loadPasses returns at once on a null pointer, and the
    // refresh still updates the counts that others share.
    co_await loadPasses(self, duzudevi::CancellationToken());
    co_await changes->refresh();
}

void CommitSheetState::reportOpened() const
{
    // A single summary stands for one repository; otherwise the repositories with changes are
    // counted.
    const qint64 repositoryCount = m_changes->summary() ? 1 : qint64(m_changes->repositoryChanges().size());
    ProductAnalyticsManager::capture(AnalyticsEvent::commitSheetOpened,
                                     countProperties(m_changes->totalSummary(), repositoryCount));
}

} // namespace vosk
