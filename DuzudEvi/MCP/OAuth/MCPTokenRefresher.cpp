/*
 * Hands out an integration's tokens and renews them when expired or forced, letting later callers
 * join a refresh already running. A call first looks for such a refresh, then takes the stored
 * tokens, from memory before the keychain, and starts refreshOnce if they need renewing. Each
 * refresh compares a change count from before and after its network wait, so a sign-in or sign-out
 * in between wins. The maps have no lock and rely on all calls staying on the object's thread.
 */
#include "MCP/OAuth/MCPTokenRefresher.h"

#include "Configuration/Vidiv.h"
#include "Integrations/IntegrationSecretStore.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPOAuthRefresh.h"

#include <QPointer>
#include <QStringList>
#include <QThread>

namespace duzudevi {

namespace {

QString accountOf(const QString& integrationID)
{
    return IntegrationSecretStore::oauthAccount(integrationID);
}

void logUnkeptRefresh(const QString& integrationID)
{
    Vidiv::logger()->log(VidivLogLevel::error, QStringLiteral("A refreshed sign-in could not be kept in the keychain"),
                         {{"action", QStringLiteral("refresh_integration_token")}, {"integration_id", integrationID}});
}

} // namespace

MCPTokenRefresher::MCPTokenRefresher(MCPOAuthClock now, QObject* parent)
    : QObject(parent)
    , m_now(std::move(now))
{
}

Date MCPTokenRefresher::now() const
{
    return m_now();
}

QCoro::Task<std::optional<OAuthTokens>> MCPTokenRefresher::tokens(QString integrationID, HttpClient* session,
                                                                   bool force)
{
    if (const auto running = m_refreshing.find(integrationID); running != m_refreshing.end()) {
        // Copied out of the map, because the entry can be erased while this coroutine is
        // suspended. Nothing of the object is used after the wait.
        const Refresh joined = running->second;
        std::optional<OAuthTokens> shared = co_await joined.wait();
        co_return shared;
    }
    std::optional<OAuthTokens> current = storedTokens(integrationID);
    if (!current)
        co_return std::nullopt;
    // No safety margin: tokens expire at their expiry instant, not before.
    if (!force && (!current->expiresAt || *current->expiresAt > m_now()))
        co_return current;

    // The object may be destroyed during the wait below; afterwards its members are reached only
    // through this pointer.
    const QPointer<MCPTokenRefresher> self(this);
    const Refresh refresh(refreshOnce(integrationID, *current, session, force));
    // No co_await lies between the lookup at the top and this entry. A wait there would let a
    // second caller miss the refresh and start its own, spending the same refresh token twice.
    m_refreshing.insert_or_assign(integrationID, refresh);
    std::optional<OAuthTokens> refreshed = co_await refresh.wait();
    if (self) {
        // A refresh that ended before it was entered is taken out here too.
        const auto entry = self->m_refreshing.find(integrationID);
        // Only a finished entry is erased, so a refresh still running under this id stays there to
        // be joined.
        if (entry != self->m_refreshing.end() && entry->second.isFinished())
            self->m_refreshing.erase(entry);
    }
    co_return refreshed;
}

QCoro::Task<std::optional<OAuthTokens>> MCPTokenRefresher::refreshOnce(QString integrationID, OAuthTokens current,
                                                                        HttpClient* session, bool force)
{
    const QPointer<MCPTokenRefresher> self(this);
    // Taken before the wait. If it is 2 here and a keep() during the request makes it 3, the
    // refreshed tokens are discarded and the newly kept ones returned.
    const quint64 changesBefore = changesOf(integrationID);
    std::optional<OAuthTokens> refreshed;
    try {
        refreshed = co_await MCPOAuth::refresh(current, session, m_now);
    } catch (...) {
        // A passing failure must not lose a token the server may still take.
        if (force)
            co_return std::nullopt;
        co_return current;
    }
    // A sign-in or a sign-out since the refresh began has the last word.
    if (self && self->changesOf(integrationID) != changesBefore)
        co_return self->storedTokens(integrationID);

    // An empty result without an exception means the server refused the refresh, so the stored
    // tokens go too. The keychain calls here and below do not need the object, so they still
    // happen if it was destroyed meanwhile; only the memory copy is skipped.
    if (!refreshed) {
        MCPOAuth::storeTokens(std::nullopt, accountOf(integrationID));
        if (self)
            self->dropFromMemory(integrationID);
        co_return std::nullopt;
    }
    // The person is asked to unlock once: tokens already waiting for the
    // keyring mean they declined it.
    const bool isWaiting = self && self->isUnsaved(integrationID);
    const bool stored = isWaiting ? MCPOAuth::storeTokensIfUnlocked(*refreshed, accountOf(integrationID))
                                  : MCPOAuth::storeTokens(refreshed, accountOf(integrationID));
    if (!stored)
        logUnkeptRefresh(integrationID);
    // Rotated tokens the keychain refused are the only usable ones now.
    if (self)
        self->holdInMemory(integrationID, *refreshed, !stored);
    co_return refreshed;
}

std::optional<OAuthTokens> MCPTokenRefresher::storedTokens(const QString& integrationID)
{
    if (const auto kept = m_kept.find(integrationID); kept != m_kept.end()) {
        // Copied before the save, since saveIfUnlocked emits unsavedChanged and a listener may
        // replace or drop the entry.
        const OAuthTokens tokens = kept->second.tokens;
        saveIfUnlocked(integrationID, kept->second);
        return tokens;
    }
    StoredRecord<OAuthTokens> read = MCPOAuth::storedOAuthTokens(accountOf(integrationID));
    // Nothing is remembered about a failed or empty read, so the next call asks the keychain
    // again.
    if (!read.isFound())
        return std::nullopt;
    holdInMemory(integrationID, *read.record, false);
    return read.record;
}

bool MCPTokenRefresher::keep(const QString& integrationID, const OAuthTokens& tokens)
{
    // The keychain comes first: when it refuses, neither the count nor the memory copy has
    // changed, and a running refresh may still store its result.
    if (!MCPOAuth::storeTokens(tokens, accountOf(integrationID)))
        return false;
    ++m_changes[integrationID];
    holdInMemory(integrationID, tokens, false);
    return true;
}

bool MCPTokenRefresher::forget(const QString& integrationID)
{
    // Raised even if the deletion below fails, and never reset: erasing the count could bring it
    // back to the number a running refresh remembers, which would then store its tokens again.
    ++m_changes[integrationID];
    dropFromMemory(integrationID);
    return MCPOAuth::storeTokens(std::nullopt, accountOf(integrationID));
}

bool MCPTokenRefresher::isRefreshing(const QString& integrationID) const
{
    return m_refreshing.contains(integrationID);
}

bool MCPTokenRefresher::isUnsaved(const QString& integrationID) const
{
    const auto kept = m_kept.find(integrationID);
    return kept != m_kept.end() && kept->second.unsaved;
}

void MCPTokenRefresher::saveHeldTokens()
{
    Q_ASSERT(thread() == QThread::currentThread());
    // By id, since a listener of unsavedChanged may change the memory copy.
    QStringList held;
    for (const auto& [integrationID, kept] : m_kept) {
        if (kept.unsaved)
            held.append(integrationID);
    }
    for (const QString& integrationID : held) {
        // Looked up afresh for each id, as a listener told about an earlier one may have removed
        // this entry.
        if (const auto kept = m_kept.find(integrationID); kept != m_kept.end())
            saveIfUnlocked(integrationID, kept->second);
    }
}

void MCPTokenRefresher::holdInMemory(const QString& integrationID, const OAuthTokens& tokens, bool unsaved)
{
    // Read before the entry is overwritten. Replacing unsaved tokens with newer unsaved ones
    // therefore emits nothing.
    const bool wasUnsaved = isUnsaved(integrationID);
    m_kept.insert_or_assign(integrationID, Kept{tokens, unsaved});
    if (wasUnsaved != unsaved)
        emit unsavedChanged(integrationID);
}

void MCPTokenRefresher::dropFromMemory(const QString& integrationID)
{
    const bool wasUnsaved = isUnsaved(integrationID);
    m_kept.erase(integrationID);
    if (wasUnsaved)
        emit unsavedChanged(integrationID);
}

void MCPTokenRefresher::saveIfUnlocked(const QString& integrationID, Kept& kept)
{
    // Tokens already saved stop at the first test, so reading them from memory costs no keychain
    // write.
    if (!kept.unsaved || !MCPOAuth::storeTokensIfUnlocked(kept.tokens, accountOf(integrationID)))
        return;
    // Cleared before the signal, so a listener that asks isUnsaved gets the new state. The entry
    // must not be touched after the signal, which may have led to its removal.
    kept.unsaved = false;
    emit unsavedChanged(integrationID);
}

quint64 MCPTokenRefresher::changesOf(const QString& integrationID) const
{
    // A missing count reads as 0, the value ++m_changes starts from, so the first keep or forget
    // is noticed as a change from 0 to 1.
    const auto changes = m_changes.find(integrationID);
    return changes == m_changes.end() ? 0 : changes->second;
}

} // namespace duzudevi
