/*
 * Keeps the process-wide sign-in sources and default author behind one mutex, and derives the
 * token and commit author from them on demand. Getters hand out copies, so callers work on them
 * after the lock is released.
 */
#include "Git/GitManagerIdentity.h"

#include <mutex>

namespace duzudevi::GitManager {

namespace {

// The mutex guards all four other fields; code reaches them through state() with the lock held.
struct IdentityState {
    std::mutex mutex;
    std::shared_ptr<GitHubCredentialsSource> credentials;
    std::shared_ptr<GitHubSignInWaiting> signInWaiting;
    QString defaultName = QStringLiteral("Tarnwick");
    QString defaultEmail = QStringLiteral(TARNWICK_NOREPLY_EMAIL);
};

IdentityState& state()
{
    // Built on first use, which the language makes safe when several threads arrive together.
    static IdentityState shared;
    return shared;
}

} // namespace

void useGitHubCredentials(std::shared_ptr<GitHubCredentialsSource> credentials)
{
    const std::lock_guard lock(state().mutex);
    state().credentials = std::move(credentials);
}

std::shared_ptr<GitHubCredentialsSource> gitHubCredentials()
{
    const std::lock_guard lock(state().mutex);
    // The returned pointer shares ownership, so a source replaced meanwhile stays alive until its
    // caller is done with it.
    return state().credentials;
}

void useGitHubSignInWaiting(std::shared_ptr<GitHubSignInWaiting> waiting)
{
    const std::lock_guard lock(state().mutex);
    state().signInWaiting = std::move(waiting);
}

std::shared_ptr<GitHubSignInWaiting> gitHubSignInWaiting()
{
    const std::lock_guard lock(state().mutex);
    return state().signInWaiting;
}

std::optional<QString> gitHubToken()
{
    const auto credentials = gitHubCredentials();
    // The lock is already released here, so a slow token lookup does not block other threads.
    return credentials ? credentials->token() : std::nullopt;
}

QString defaultAuthorName()
{
    const std::lock_guard lock(state().mutex);
    return state().defaultName;
}

void setDefaultAuthorName(QString name)
{
    const std::lock_guard lock(state().mutex);
    state().defaultName = std::move(name);
}

QString defaultAuthorEmail()
{
    const std::lock_guard lock(state().mutex);
    return state().defaultEmail;
}

void setDefaultAuthorEmail(QString email)
{
    const std::lock_guard lock(state().mutex);
    state().defaultEmail = std::move(email);
}

CommitIdentity commitIdentity()
{
    // The source is asked outside the lock: it may read the keychain.
    if (const auto credentials = gitHubCredentials()) {
        // A source without an account falls through to the default author, just like no source at
        // all.
        if (auto account = credentials->accountIdentity())
            return *account;
    }
    // Each getter locks for itself. The mutex is not recursive, so this function must not be
    // called with it held.
    return {defaultAuthorName(), defaultAuthorEmail()};
}

} // namespace duzudevi::GitManager
