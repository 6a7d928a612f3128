/*
 * Keeps the token and account in memory over the keychain, and two sign-in flags in the user
 * defaults. Reads go to the cache first and fall back to the store. A rejected token travels
 * through postReauthentication() to the main thread, where reportRejection() compares it with the
 * current one before setting flags. Flags are changed before observers are told, so a handler that
 * reads them sees the new state.
 */
#include "GitHubAuth/GitHubAuth.h"

#include "Foundation/BlankTrimming.h"
#include "Git/GitHubSignInWaiting.h"
#include "GitHub/GitHubAPIError.h"
#include "GitHubAuth/GitHubAuthConfiguration.h"
#include "GitHubAuth/LockedValue.h"
#include "Keychain/KeychainManager.h"
#include "Notifications/DuzudEviNotifications.h"
#include "Settings/UserDefaults.h"

namespace duzudevi::GitHubAuth {

namespace {

// A local static is created on first use, and the language makes that initialisation thread-safe;
// the reference lets all functions here share one cache.
LockedValue<std::optional<QString>>& tokenCache()
{
    static LockedValue<std::optional<QString>> cache;
    return cache;
}

LockedValue<std::optional<GitHubAccount>>& accountCache()
{
    static LockedValue<std::optional<GitHubAccount>> cache;
    return cache;
}

bool isPresentAndNotBlank(const std::optional<QString>& value)
{
    return value && !trimmedOfSpacesAndTabs(*value).isEmpty();
}

bool flag(const QString& key)
{
    return UserDefaults::shared()->boolean(key).value_or(false);
}

DuzudEviNotifications& notifications()
{
    return DuzudEviNotifications::shared();
}

void postDidChange()
{
    emit notifications().gitHubAuthDidChange();
}

// Queued behind a flag change, so observers read the new values.
void queueDidChange()
{
    onMainThread(postDidChange);
}

void reportRejection(const QString& rejectedToken)
{
    // The report ran through a queue, so the token may have changed since. After a new sign-in the
    // stored token differs, and after a sign-out there is none; in both cases the old rejection is
    // dropped.
    const std::optional<QString> stored = token();
    if (!stored || *stored != rejectedToken)
        return;
    // Several calls can fail with the same token; the first report sets this flag and the rest
    // stop here, so one change is announced.
    if (requiresReauthentication())
        return;
    UserDefaults::shared()->setValue(requiresReauthenticationKey, true);
    UserDefaults::shared()->setValue(signInRequestedKey, true);
    queueDidChange();
}

// GitHub's API answered 401, or there was no token to send.
bool apiCallNeedsSignIn(const std::exception& failure)
{
    // Null for any other exception type. The signed-out test is separate because such an error has
    // no status to compare with 401.
    const auto* apiFailure = dynamic_cast<const GitHubAPIError*>(&failure);
    return apiFailure != nullptr && (apiFailure->status() == 401 || apiFailure->isSignedOut());
}

} // namespace

bool isConfigured()
{
    const GitHubAuthConfiguration settings = configuration();
    return isPresentAndNotBlank(settings.clientID) && isPresentAndNotBlank(settings.clientSecret)
        && settings.redirectURI && !settings.redirectURI->scheme().isEmpty();
}

std::optional<QString> token()
{
    if (std::optional<QString> cached = tokenCache().get())
        return cached;
    std::optional<QString> stored = KeychainManager::shared().retrieve(keychainService, tokenKeychainAccount);
    // Storing an absent value leaves the cache empty, so the next call asks the keychain again.
    tokenCache().set(stored);
    return stored;
}

std::optional<GitHubAccount> account()
{
    if (std::optional<GitHubAccount> cached = accountCache().get())
        return cached;
    // Without a token, a stored account is not read, even if its keychain entry remains.
    if (!token())
        return std::nullopt;
    const std::optional<QString> stored = KeychainManager::shared().retrieve(keychainService, accountKeychainAccount);
    if (!stored)
        return std::nullopt;
    std::optional<GitHubAccount> decoded = GitHubAccount::fromJson(stored->toUtf8());
    // Only a readable account is cached; unreadable text gives none and is decoded again on the
    // next call.
    if (decoded)
        accountCache().set(decoded);
    return decoded;
}

bool requiresReauthentication()
{
    return flag(requiresReauthenticationKey);
}

bool signInRequested()
{
    return flag(signInRequestedKey);
}

void postReauthentication(const QString& rejectedToken)
{
    // The token is captured by value because the step runs after this call has returned. Queued
    // delivery also applies when the caller is already on the main thread.
    QMetaObject::invokeMethod(
        &notifications(), [rejectedToken] { reportRejection(rejectedToken); }, Qt::QueuedConnection);
}

bool needsSignIn(const std::exception& failure)
{
    return needsGitHubSignIn(failure) || apiCallNeedsSignIn(failure);
}

void clearSignInFlags()
{
    UserDefaults::shared()->remove(requiresReauthenticationKey);
    UserDefaults::shared()->remove(signInRequestedKey);
    queueDidChange();
}

void markSignInRequested()
{
    UserDefaults::shared()->setValue(signInRequestedKey, true);
    // Emitted directly, unlike in the neighbouring steps, so observers hear the change before the
    // request, and both after the flag is set.
    postDidChange();
    emit notifications().gitHubDidRequestSignIn();
}

void withdrawSignInRequest()
{
    UserDefaults::shared()->remove(signInRequestedKey);
    queueDidChange();
}

void onMainThread(void (*step)())
{
    QMetaObject::invokeMethod(&notifications(), step, Qt::QueuedConnection);
}

// Fills the caches only; nothing is written to the keychain here.
void rememberSignIn(const QString& token, const GitHubAccount& account)
{
    tokenCache().set(token);
    accountCache().set(account);
}

// Empties the caches only. token() then reads the keychain again, so a token still stored there
// would come back into use.
void forgetSignIn()
{
    tokenCache().set(std::nullopt);
    accountCache().set(std::nullopt);
}

} // namespace duzudevi::GitHubAuth
