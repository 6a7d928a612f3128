/*
 * Reads a repository's newest commits, asking git for one more than will be shown so that the
 * surplus tells whether older ones exist. A load takes a generation number, waits for git, and
 * applies its answer only if no later load has started. Loading more repeats the whole read with a
 * larger count. Results reach the fields through setters that signal only real changes.
 */
#include "Core/Repositories/ProjectCommitsState.h"

#include "Core/Repositories/ChangedValue.h"

#include "Foundation/UserFacingError.h"

#include <QPointer>

#include <utility>

namespace vosk {

namespace {

// How far back a page's walk may look.
constexpr qint64 scanLimit = 5000;

} // namespace

ProjectCommitsState::ProjectCommitsState(QObject* parent)
    : ProjectCommitsState(RepositoryGit::gitManager(), parent)
{
}

ProjectCommitsState::ProjectCommitsState(std::shared_ptr<RepositoryGit> git, QObject* parent)
    : QObject(parent)
    , m_git(std::move(git))
{
}

void ProjectCommitsState::setProjectURL(std::optional<QString> projectURL)
{
    m_projectURL = std::move(projectURL);
}

QCoro::Task<> ProjectCommitsState::load(qint64 count)
{
    // Kept in the coroutine, so that after the wait a different member value shows that a later
    // load has begun.
    const qint64 generation = ++m_generation;
    if (!m_projectURL) {
        setCommits({});
        setHasMore(false);
        // A load still on its way is overtaken now and will never end it.
        setIsLoading(false);
        setHasLoaded(true);
        co_return;
    }
    setIsLoading(true);
    QPointer<ProjectCommitsState> self(this);
    std::shared_ptr<RepositoryGit> git = m_git;
    std::optional<duzudevi::GitLogResult> answer;
    std::optional<QString> failure;
    try {
        // With count 30 this asks for 31 commits: getting 31 sets hasMore and drops the last,
        // while getting 30 or fewer clears it.
        QCoro::Task<duzudevi::GitLogResult> reading =
            git->log(*m_projectURL, std::nullopt, std::nullopt, count + 1, scanLimit);
        answer = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    // The object may be gone after the wait, so self must be tested before any member is read. An
    // overtaken load leaves isLoading alone, as the later load ends it.
    if (!self || m_generation != generation)
        co_return;
    // The commits and hasMore of the last good load stay in place.
    if (failure) {
        setErrorMessage(std::move(failure));
        setIsLoading(false);
        setHasLoaded(true);
        co_return;
    }
    std::vector<duzudevi::GitCommitInfo>& commits = answer->commits;
    const bool older = qint64(commits.size()) > count;
    if (older)
        commits.resize(std::size_t(count));
    setCommits(std::move(commits));
    setHasMore(older);
    setErrorMessage(std::nullopt);
    setIsLoading(false);
    setHasLoaded(true);
}

QCoro::Task<> ProjectCommitsState::loadMore()
{
    if (!m_hasMore || m_isLoading)
        co_return;
    // The count is a total, not an offset: with 30 shown, this reads 60 from the top.
    QCoro::Task<> loading = load(qint64(m_commits.size()) + pageSize);
    co_await std::move(loading);
}

void ProjectCommitsState::setCommits(std::vector<duzudevi::GitCommitInfo> commits)
{
    if (replaceIfDifferent(m_commits, std::move(commits)))
        emit commitsChanged();
}

void ProjectCommitsState::setHasMore(bool hasMore)
{
    if (replaceIfDifferent(m_hasMore, hasMore))
        emit hasMoreChanged();
}

void ProjectCommitsState::setHasLoaded(bool hasLoaded)
{
    if (replaceIfDifferent(m_hasLoaded, hasLoaded))
        emit hasLoadedChanged();
}

void ProjectCommitsState::setIsLoading(bool isLoading)
{
    if (replaceIfDifferent(m_isLoading, isLoading))
        emit isLoadingChanged();
}

void ProjectCommitsState::setErrorMessage(std::optional<QString> message)
{
    if (replaceIfDifferent(m_errorMessage, std::move(message)))
        emit errorMessageChanged();
}

} // namespace vosk
