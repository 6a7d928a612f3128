#include "Core/Backend/VoskSessionStore.h"

#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "Settings/UserDefaults.h"

#include <mutex>

namespace vosk::VoskAuth::SessionStore {

namespace {

using duzudevi::KeychainManager;
using duzudevi::UserDefaults;

// Renewed tokens the keyring did not take (locked, or the person dismissed
// its prompt): the service has rotated the refresh token, so these are the
// session's only usable tokens until a save succeeds.
struct HeldTokens {
    QString accessToken;
    QString refreshToken;
};

struct State {
    std::mutex mutex;
    quint64 generation = 0;
    // Belongs to the current generation; gone when a session starts or ends.
    std::optional<HeldTokens> held;
};

State& state()
{
    static State shared;
    return shared;
}

std::optional<QString> keychainItem(const QString& key)
{
    return KeychainManager::shared().retrieve(keychainService, key);
}

duzudevi::KeychainChange saveKeychainItem(const QString& key, const QString& value)
{
    return KeychainManager::shared().save(keychainService, key, value, true);
}

duzudevi::KeychainChange saveKeychainItemIfUnlocked(const QString& key, const QString& value)
{
    return KeychainManager::shared().saveIfUnlocked(keychainService, key, value, true);
}

// Puts an item back as a lookup found it; an item that could not be read is
// left alone.
void restoreKeychainItem(const QString& key, const duzudevi::KeychainLookup& before)
{
    if (before.outcome == duzudevi::KeychainLookup::Outcome::found)
        saveKeychainItem(key, *before.value);
    else if (before.outcome == duzudevi::KeychainLookup::Outcome::noSuchItem)
        KeychainManager::shared().deleteItem(keychainService, key);
}

std::optional<duzudevi::Date> storedExpiry()
{
    const std::optional<double> seconds = UserDefaults::shared()->number(expiresAtKey);
    if (!seconds)
        return std::nullopt;
    return duzudevi::Date::fromSecondsSinceReference(*seconds);
}

using ItemSave = duzudevi::KeychainChange (*)(const QString& key, const QString& value);

// The tokens of an answer, the refresh token first; stops at the first
// write that does not happen.
duzudevi::KeychainChange writeTokens(const TokenResponse& answer, ItemSave save = saveKeychainItem)
{
    if (answer.refreshToken) {
        if (const duzudevi::KeychainChange saved = save(refreshTokenKey, *answer.refreshToken); !saved)
            return saved;
    }
    return save(accessTokenKey, answer.accessToken);
}

// The caller holds the lock. Held tokens go to the keyring as soon as it
// takes them, never through a prompt: the person was asked once already.
void saveHeldTokens()
{
    if (!state().held)
        return;
    const TokenResponse answer{.accessToken = state().held->accessToken, .refreshToken = state().held->refreshToken};
    if (writeTokens(answer, saveKeychainItemIfUnlocked))
        state().held.reset();
}

// The caller holds the lock.
std::optional<QString> currentRefreshToken()
{
    if (state().held)
        return state().held->refreshToken;
    return keychainItem(refreshTokenKey);
}

// What an answer writes into the user defaults, once its tokens are saved.
// An answer without an account leaves the stored one as it was.
void writeSettings(const TokenResponse& answer)
{
    const double lifetime = double(answer.expiresIn.value_or(1800));
    const auto settings = UserDefaults::shared();
    settings->setValue(expiresAtKey, duzudevi::Date::now().addingSeconds(lifetime).secondsSinceReference());
    if (answer.user)
        settings->setValue(accountKey, QString::fromUtf8(duzudevi::JsonText::compact(answer.user->toJson())));
}

// The refresh token goes first: while the keyring keeps it, nothing else is
// removed, and without it the session is over.
duzudevi::KeychainChange removeAll()
{
    if (const duzudevi::KeychainChange removed = KeychainManager::shared().deleteItem(keychainService, refreshTokenKey);
        !removed)
        return removed;
    KeychainManager::shared().deleteItem(keychainService, accessTokenKey);
    const auto settings = UserDefaults::shared();
    settings->remove(accountKey);
    settings->remove(expiresAtKey);
    return {};
}

} // namespace

Snapshot read()
{
    std::scoped_lock lock(state().mutex);
    saveHeldTokens();
    if (state().held)
        return {state().held->accessToken, state().held->refreshToken, storedExpiry(), state().generation};
    return {keychainItem(accessTokenKey), keychainItem(refreshTokenKey), storedExpiry(), state().generation};
}

std::optional<VoskAccount> account()
{
    std::optional<QString> json;
    {
        std::scoped_lock lock(state().mutex);
        saveHeldTokens();
        if (!currentRefreshToken())
            return std::nullopt;
        json = UserDefaults::shared()->string(accountKey);
    }
    if (!json)
        return std::nullopt;
    const std::optional<duzudevi::Json> object = duzudevi::JsonText::parseObject(json->toUtf8());
    if (!object)
        return std::nullopt;
    return VoskAccount::fromJson(*object);
}

bool isLocked()
{
    {
        std::scoped_lock lock(state().mutex);
        saveHeldTokens();
        if (state().held)
            return false;
    }
    return KeychainManager::shared().lookup(keychainService, refreshTokenKey).outcome
        == duzudevi::KeychainLookup::Outcome::locked;
}

bool hasUnsavedTokens()
{
    std::scoped_lock lock(state().mutex);
    saveHeldTokens();
    return state().held.has_value();
}

bool unlock()
{
    // The prompt waits for the person without holding the session's lock.
    return KeychainManager::shared().unlock(keychainService, refreshTokenKey).outcome
        == duzudevi::KeychainLookup::Outcome::found;
}

Started startSession(const TokenResponse& answer)
{
    // The prompt waits for the person without holding the session's lock.
    if (const duzudevi::KeychainChange unlocked = KeychainManager::shared().unlockForChange(keychainService, refreshTokenKey);
        !unlocked)
        return {unlocked, std::nullopt};

    std::scoped_lock lock(state().mutex);
    const duzudevi::KeychainLookup accessBefore = KeychainManager::shared().lookup(keychainService, accessTokenKey);
    const duzudevi::KeychainLookup refreshBefore = KeychainManager::shared().lookup(keychainService, refreshTokenKey);
    if (const duzudevi::KeychainChange written = writeTokens(answer); !written) {
        restoreKeychainItem(refreshTokenKey, refreshBefore);
        restoreKeychainItem(accessTokenKey, accessBefore);
        return {written, std::nullopt};
    }
    // Held tokens were the live ones; the keyring's were already rotated away.
    const std::optional<QString> replaced = state().held ? state().held->refreshToken : refreshBefore.value;
    state().held.reset();
    ++state().generation;
    writeSettings(answer);
    const bool isReplaced = answer.refreshToken && replaced && replaced != answer.refreshToken;
    return {{}, isReplaced ? replaced : std::nullopt};
}

RenewalOutcome renew(const TokenResponse& answer, const QString& renewedRefreshToken, quint64 generation)
{
    std::scoped_lock lock(state().mutex);
    if (state().generation != generation)
        return RenewalOutcome::sessionEnded;
    // Once the person has declined an unlock for held tokens, a later
    // renewal does not ask again.
    const ItemSave save = state().held ? saveKeychainItemIfUnlocked : saveKeychainItem;
    writeSettings(answer);
    if (writeTokens(answer, save)) {
        state().held.reset();
        return RenewalOutcome::stored;
    }
    state().held = HeldTokens{answer.accessToken, answer.refreshToken.value_or(renewedRefreshToken)};
    return RenewalOutcome::held;
}

std::optional<Ended> end(std::optional<quint64> onlyGeneration)
{
    std::scoped_lock lock(state().mutex);
    if (onlyGeneration && *onlyGeneration != state().generation)
        return std::nullopt;
    const std::optional<QString> refreshToken = currentRefreshToken();
    const duzudevi::KeychainChange removal = removeAll();
    if (!removal)
        return Ended{removal, std::nullopt};
    state().held.reset();
    ++state().generation;
    return Ended{removal, refreshToken};
}

bool adopt(const QString& refreshToken, const QString& accountJson)
{
    std::scoped_lock lock(state().mutex);
    if (!saveKeychainItem(refreshTokenKey, refreshToken))
        return false;
    state().held.reset();
    ++state().generation;
    KeychainManager::shared().deleteItem(keychainService, accessTokenKey);
    const auto settings = UserDefaults::shared();
    settings->remove(expiresAtKey);
    settings->setValue(accountKey, accountJson);
    return true;
}

} // namespace vosk::VoskAuth::SessionStore
