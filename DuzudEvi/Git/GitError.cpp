/*
 * Builds the git layer's errors through one private constructor, so each kind is always paired
 * with the same code. Fixed kinds carry a fixed message, while a refusal brings its own.
 */
#include "Git/GitError.h"

namespace duzudevi {

GitError::GitError(Kind kind, const QString& message, const QString& code)
    : UserFacingError(message, code)
    , m_kind(kind)
{
}

GitError GitError::refused(const QString& message)
{
    // Refusals all share this code, so only the message tells one from another.
    return {Kind::refused, message, QStringLiteral("git_refused")};
}

GitError GitError::notARepository()
{
    return {Kind::notARepository, QStringLiteral("Not a git repository: the project has no .git at its root."),
            QStringLiteral("git_not_a_repository")};
}

GitError GitError::alreadyARepository()
{
    return {Kind::alreadyARepository, QStringLiteral("The project is already a git repository."),
            QStringLiteral("git_already_a_repository")};
}

GitError GitError::noCommits()
{
    return {Kind::noCommits, QStringLiteral("The repository has no commits yet."), QStringLiteral("git_no_commits")};
}

GitError GitError::nothingToCommit()
{
    return {Kind::nothingToCommit, QStringLiteral("Nothing to commit: the selected files are identical to HEAD."),
            QStringLiteral("git_nothing_to_commit")};
}

GitError GitError::signInRequired()
{
    // This kind and credentialsRejected are the two that needsGitHubSignIn recognises, so changing
    // either kind also changes which failures count as a missing sign-in.
    return {Kind::signInRequired,
            QStringLiteral("This remote needs GitHub sign-in, and the app is not signed in to GitHub. "
                           "The user can sign in from the app's settings."),
            QStringLiteral("git_sign_in_required")};
}

GitError GitError::credentialsRejected()
{
    return {Kind::credentialsRejected,
            QStringLiteral("GitHub rejected the app's sign-in: it was revoked or has expired, or the account "
                           "cannot access this repository. The user can sign in again from the app's settings."),
            QStringLiteral("git_credentials_rejected")};
}

bool GitError::operator==(const GitError& other) const
{
    // The message matters only for refusals, the one kind whose text varies: two noCommits errors
    // are equal, two refusals with different wording are not.
    return m_kind == other.m_kind && (m_kind != Kind::refused || message() == other.message());
}

} // namespace duzudevi
