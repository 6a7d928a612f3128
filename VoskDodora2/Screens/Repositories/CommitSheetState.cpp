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

QVariantMap countProperties(const duzudevi::GitChangeSummary& summary, qint64 repositoryCount)
{
    return {{QStringLiteral("files_changed"), summary.filesChanged},
            {QStringLiteral("insertions"), summary.insertions},
            {QStringLiteral("deletions"), summary.deletions},
            {QStringLiteral("repository_count"), repositoryCount}};
}

// What a failed commit leaves for the alert and the analytics.
struct CommitFailure {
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
    if (m_presentation.reloadsOnEveryRefresh) {
        // Each refresh's own read becomes the list, so the diff is read once.
        m_changes->beginKeepingRefreshDiffs();
        connect(m_changes.get(), &UncommittedChangesState::didRefresh, this, &CommitSheetState::reloadInBackground);
    }
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this, &CommitSheetState::checkRunningChats);
}

CommitSheetState::~CommitSheetState()
{
    m_listCancellation.cancel();
    if (m_presentation.reloadsOnEveryRefresh)
        m_changes->endKeepingRefreshDiffs();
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
    return m_presentation.isLocked || m_runningChatReachesSelection;
}

bool CommitSheetState::canCommit() const
{
    return CommitSheetRules::canCommit({m_message, selectedRepository() != nullptr, m_isCommitting, m_isLoading, isLocked(),
                                        m_loadError.has_value()});
}

void CommitSheetState::setLocked(bool isLocked)
{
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
    return appearing(QPointer(this), m_changes, m_presentation.reloadsOnEveryRefresh, m_listCancellation);
}

QCoro::Task<> CommitSheetState::appearing(QPointer<CommitSheetState> self, std::shared_ptr<UncommittedChangesState> changes,
                                          bool reloadsOnEveryRefresh, duzudevi::CancellationToken cancellation)
{
    if (!reloadsOnEveryRefresh)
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
    std::optional<RepositoryDiffs> alreadyRead = m_changes->takeRefreshDiffs();
    duzudevi::launchTask(this, QStringLiteral("load_commit_sheet"),
                         [self = QPointer(this), alreadyRead = std::move(alreadyRead)]() mutable {
                             return loadPasses(self, duzudevi::CancellationToken(), std::move(alreadyRead));
                         });
}

QCoro::Task<> CommitSheetState::loadPasses(QPointer<CommitSheetState> self, duzudevi::CancellationToken cancellation,
                                           std::optional<RepositoryDiffs> alreadyRead)
{
    if (!self)
        co_return;
    if (self->m_isLoading) {
        self->m_needsReload = true;
        co_return;
    }
    self->m_isLoading = true;
    self->m_needsReload = false;
    emit self->changed();
    for (;;) {
        std::optional<RepositoryDiffs> given = std::exchange(alreadyRead, std::nullopt);
        const bool goesOn = co_await loadDiffs(self, cancellation, std::move(given));
        if (!self)
            co_return;
        if (!goesOn || !self->m_needsReload)
            break;
        self->m_needsReload = false;
    }
    self->m_isLoading = false;
    emit self->changed();
}

QCoro::Task<bool> CommitSheetState::loadDiffs(QPointer<CommitSheetState> self, duzudevi::CancellationToken cancellation,
                                              std::optional<RepositoryDiffs> alreadyRead)
{
    self->m_loadError.reset();
    emit self->changed();
    const std::shared_ptr<UncommittedChangesState> changes = self->m_changes;
    std::optional<QString> failure;
    try {
        RepositoryDiffs diffs;
        if (alreadyRead)
            diffs = std::move(*alreadyRead);
        else
            diffs = co_await changes->repositoryDiffs(cancellation);
        cancellation.throwIfCancelled();
        std::vector<RepositoryDiffSection> built = co_await buildDiffSections(std::move(diffs));
        cancellation.throwIfCancelled();
        if (!self)
            co_return false;
        self->storeList(std::move(built));
        co_return true;
    } catch (const duzudevi::CancelledError&) {
        co_return false;
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (!self)
        co_return false;
    self->m_repositories.reset();
    self->m_loadError = CommitSheetRules::loadFailureText(*failure);
    emit self->repositoriesChanged();
    emit self->changed();
    co_return true;
}

void CommitSheetState::storeList(std::vector<RepositoryDiffSection> repositories)
{
    m_selectedRepositoryURL = CommitSheetRules::selectionAfterLoad(repositories, m_selectedRepositoryURL);
    m_repositories = std::move(repositories);
    // First, so that views reading the rows in place never see them stale.
    emit repositoriesChanged();
    checkRunningChats();
    emit changed();
}

void CommitSheetState::checkRunningChats()
{
    const RepositoryDiffSection* repository = selectedRepository();
    const bool reaches = repository && RunningChats::shared().runningChatReaches(repository->url, std::nullopt);
    if (reaches == m_runningChatReachesSelection)
        return;
    m_runningChatReachesSelection = reaches;
    emit changed();
}

void CommitSheetState::commit()
{
    checkRunningChats();
    const RepositoryDiffSection* repository = selectedRepository();
    if (!canCommit() || !repository)
        return;
    const qint64 repositoryCount = m_repositories ? qint64(m_repositories->size()) : 1;
    m_isCommitting = true;
    emit changed();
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
    co_await reloadAfterCommit(self, changes);
    if (!self)
        co_return;
    self->m_isCommitting = false;
    emit self->changed();
    // Last: closing may delete the sheet and this state with it.
    if (!failure && self->m_repositories && self->m_repositories->empty())
        emit self->closeRequested();
}

QCoro::Task<> CommitSheetState::reloadAfterCommit(QPointer<CommitSheetState> self, std::shared_ptr<UncommittedChangesState> changes)
{
    co_await loadPasses(self, duzudevi::CancellationToken());
    co_await changes->refresh();
}

void CommitSheetState::reportOpened() const
{
    const qint64 repositoryCount = m_changes->summary() ? 1 : qint64(m_changes->repositoryChanges().size());
    ProductAnalyticsManager::capture(AnalyticsEvent::commitSheetOpened,
                                     countProperties(m_changes->totalSummary(), repositoryCount));
}

} // namespace vosk
