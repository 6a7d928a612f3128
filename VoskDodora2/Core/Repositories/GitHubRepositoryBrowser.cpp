/*
 * Loads the person's repositories page by page and keeps the list, its owners and the state of the
 * load for the screens. reload() resets the state and launches loadAllPages(), which feeds each
 * page into a GitHubRepositoryPaging and hands the result to complete() or fail(). Each load has
 * its own cancellation token and a future that refresh() waits on. The list of an earlier load
 * stays in place until a new one completes, so a failed reload does not empty it.
 */
#include "Core/Repositories/GitHubRepositoryBrowser.h"

#include "Core/Repositories/ChangedValue.h"
#include "Core/Repositories/GitHubBrowserAPI.h"
#include "Core/Repositories/GitHubRepositoriesReport.h"
#include "Core/Repositories/GitHubSignInState.h"

#include "Configuration/Vidiv.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "GitHubAuth/GitHubAuth.h"

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <iterator>

namespace vosk {

namespace {

// None for errors of other types, such as the transport's, so comparing the result with a Kind is
// then simply false.
std::optional<GitHubAPI::APIError::Kind> apiErrorKind(const std::exception& error)
{
    const auto* apiError = dynamic_cast<const GitHubAPI::APIError*>(&error);
    return apiError ? std::optional(apiError->kind()) : std::nullopt;
}

std::optional<QString> viewerLogin()
{
    // Served from the sign-in's copy in memory once it was read.
    const std::optional<duzudevi::GitHubAccount> account = duzudevi::GitHubAuth::account();
    return account ? std::optional(account->login) : std::nullopt;
}

QString stopReason(GitHubRepositoryPaging::Stop stop)
{
    switch (stop) {
    case GitHubRepositoryPaging::Stop::refusedAddress:
        return QStringLiteral("refused_page");
    case GitHubRepositoryPaging::Stop::repeatedAddress:
        return QStringLiteral("repeated_page");
    case GitHubRepositoryPaging::Stop::nothingNew:
        return QStringLiteral("no_new_repositories");
    case GitHubRepositoryPaging::Stop::pageLimit:
        return QStringLiteral("page_limit");
    case GitHubRepositoryPaging::Stop::lastPage:
        break;
    }
    return QStringLiteral("last_page");
}

// Dereferences the stop, so the paging must already have one; complete() calls this only when the
// list is cut.
void logCut(const GitHubRepositoryPaging& paging)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("GitHub's repository list was cut short"),
                                   {{QStringLiteral("action"), QStringLiteral("load_github_repositories")},
                                    {QStringLiteral("reason"), stopReason(*paging.stop())},
                                    {QStringLiteral("page_count"), paging.pageCount()},
                                    {QStringLiteral("repository_count"), qint64(paging.repositories().size())}});
}

} // namespace

GitHubRepositoryBrowser::GitHubRepositoryBrowser(QObject* parent)
    : QObject(parent)
{
}

GitHubRepositoryBrowser::~GitHubRepositoryBrowser()
{
    // The QPointer held by loadAllPages() is still set while this body runs, so the token is what
    // tells a load that resumes now to leave the members alone.
    m_cancellation.cancel();
}

std::vector<GitHubRepository> GitHubRepositoryBrowser::repositoriesOwnedBy(const QString& login) const
{
    std::vector<GitHubRepository> owned;
    // Compared exactly, as ownersOf() groups, so the number of repositories found agrees with that
    // owner's repositoryCount.
    std::copy_if(m_repositories.begin(), m_repositories.end(), std::back_inserter(owned),
                 [&login](const GitHubRepository& repository) { return repository.owner.login == login; });
    return owned;
}

void GitHubRepositoryBrowser::loadIfNeeded()
{
    // A kept failure also stops this call, so a failed load is not repeated from here; refresh()
    // does start a new one.
    if (m_hasLoaded || m_isLoading || m_failure)
        return;
    reload();
}

QCoro::Task<> GitHubRepositoryBrowser::refresh()
{
    if (!m_isLoading)
        reload();
    // A local copy, because the member can be replaced by a later load or vanish with the browser
    // during the wait. Nothing of the browser is touched after the await for the same reason.
    QFuture<void> ended = m_loadEnded;
    try {
        co_await ended;
    } catch (const std::exception&) {
        // The browser went away during the load: it ended all the same.
    }
}

void GitHubRepositoryBrowser::reload()
{
    // Does not stop a load that is already running, so callers check m_isLoading first.
    setFailure(std::nullopt);
    setLoadedCount(0);
    m_cancellation = duzudevi::CancellationToken();
    auto ended = std::make_shared<duzudevi::FirstOutcome<void>>();
    // Must be in place before setIsLoading(true): a slot on that signal may call refresh(), which
    // then skips reload() and waits on this future. With the old one it would return at once.
    m_loadEnded = ended->future();
    setIsLoading(true);
    duzudevi::launchTask(this, QStringLiteral("load_github_repositories"),
                         [this, cancellation = m_cancellation, ended] { return loadAllPages(cancellation, ended); });
}

QCoro::Task<> GitHubRepositoryBrowser::loadAllPages(duzudevi::CancellationToken cancellation,
                                                    std::shared_ptr<duzudevi::FirstOutcome<void>> ended)
{
    const QPointer<GitHubRepositoryBrowser> self(this);
    const Clock::time_point startedAt = Clock::now();
    GitHubRepositoryPaging paging(GitHubAPI::repositoriesURL());
    std::optional<QUrl> page = GitHubAPI::repositoriesURL();
    std::exception_ptr failure;
    try {
        while (page) {
            QCoro::Task<GitHubAPI::RepositoryPage> asking = GitHubAPI::listRepositories(*page, cancellation);
            GitHubAPI::RepositoryPage answer = co_await std::move(asking);
            // The browser is being destroyed or gone: nothing of it may be touched.
            if (!self || cancellation.isCancelled())
                co_return;
            // The paging, not the answer's next field, decides where to go on, and the loop ends
            // when it gives no address.
            page = paging.add(std::move(answer));
            // With 250 distinct repositories in pages of 100, the count goes 100, 200, 250.
            setLoadedCount(qsizetype(paging.repositories().size()));
        }
    } catch (...) {
        // Only stored here, since the wait may have thrown after the browser was destroyed; the
        // check below has to come before any handling.
        failure = std::current_exception();
    }
    if (!self || cancellation.isCancelled())
        co_return;
    if (!failure) {
        complete(paging, startedAt);
    } else {
        try {
            // Thrown again to sort it by type, with cancellation caught first so that it is not
            // shown or reported as a failure.
            std::rethrow_exception(failure);
        } catch (const duzudevi::CancelledError&) {
            // A cancelled load leaves everything as it was.
        } catch (const std::exception& error) {
            fail(error, paging.pageCount(), startedAt);
        }
    }
    // Comes after complete() or fail(), so slots on this signal already see the new list or the
    // failure. The waiters are released last, through this load's own outcome, even if a slot has
    // started another load meanwhile.
    setIsLoading(false);
    ended->settle();
}

void GitHubRepositoryBrowser::complete(GitHubRepositoryPaging& paging, Clock::time_point startedAt)
{
    if (paging.isCut())
        logCut(paging);
    // These facts are read before takeRepositories() hands the list over.
    const int pageCount = paging.pageCount();
    const bool isCut = paging.isCut();
    const bool isCutAtPageLimit = paging.stop() == GitHubRepositoryPaging::Stop::pageLimit;
    std::vector<GitHubRepository> repositories = paging.takeRepositories();
    std::vector<GitHubOwnerSummary> owners = GitHubOwnerSummary::ownersOf(repositories, viewerLogin());
    // Each result gets its own variable because chaining the calls with || would skip the later
    // replacements after the first change. The signal follows all four, so a listener never sees a
    // new list beside old owners.
    const bool listChanged = replaceIfDifferent(m_repositories, std::move(repositories));
    const bool ownersChanged = replaceIfDifferent(m_owners, std::move(owners));
    const bool cutChanged = replaceIfDifferent(m_isCut, isCut);
    const bool limitChanged = replaceIfDifferent(m_isCutAtPageLimit, isCutAtPageLimit);
    if (listChanged || ownersChanged || cutChanged || limitChanged)
        emit repositoriesChanged();
    setHasLoaded(true);
    // Reports from the members, since the local lists have been moved from.
    GitHubRepositoriesReport::reportLoaded(m_repositories, m_owners, pageCount, startedAt);
}

void GitHubRepositoryBrowser::fail(const std::exception& error, int pageCount, Clock::time_point startedAt)
{
    const std::optional<GitHubAPI::APIError::Kind> kind = apiErrorKind(error);
    const bool rejected = kind == GitHubAPI::APIError::Kind::signInRejected;
    if (rejected)
        GitHubSignInState::shared().markRejected();
    // Both kinds ask for a sign-in, but only a rejected token is marked in the shared sign-in
    // state; being signed out leaves that state alone.
    const bool needsSignIn = rejected || kind == GitHubAPI::APIError::Kind::signedOut;
    setFailure(Failure{duzudevi::UserFacingError::descriptionOf(error), needsSignIn});
    GitHubRepositoriesReport::reportLoadFailed(error, pageCount, startedAt);
}

void GitHubRepositoryBrowser::setLoadedCount(qsizetype count)
{
    if (replaceIfDifferent(m_loadedCount, count))
        emit loadedCountChanged();
}

void GitHubRepositoryBrowser::setIsLoading(bool loading)
{
    if (replaceIfDifferent(m_isLoading, loading))
        emit isLoadingChanged();
}

void GitHubRepositoryBrowser::setFailure(std::optional<Failure> failure)
{
    // Clearing a failure that is not there emits nothing, as when reload() follows a successful
    // load.
    if (replaceIfDifferent(m_failure, std::move(failure)))
        emit failureChanged();
}

void GitHubRepositoryBrowser::setHasLoaded(bool loaded)
{
    if (replaceIfDifferent(m_hasLoaded, loaded))
        emit hasLoadedChanged();
}

} // namespace vosk
