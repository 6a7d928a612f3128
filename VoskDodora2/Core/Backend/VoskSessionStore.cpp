#include "Core/Backend/VoskSessionStore.h"

#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "Settings/UserDefaults.h"

#include <mutex>

namespace vosk::VoskAuth::SessionStore {

namespace {

using duzudevi::KeychainManager;
using duzudevi::UserDefaults;

struct State {
    std::mutex mutex;
    quint64 generation = 0;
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

// The tokens of an answer, the refresh token first; stops at the first
// write that does not happen.
duzudevi::KeychainChange writeTokens(const TokenResponse& answer)
{
    if (answer.refreshToken) {
        if (const duzudevi::KeychainChange saved = saveKeychainItem(refreshTokenKey, *answer.refreshToken); !saved)
            return saved;
    }
    return saveKeychainItem(accessTokenKey, answer.accessToken);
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
    return {keychainItem(accessTokenKey), keychainItem(refreshTokenKey), storedExpiry(), state().generation};
}

std::optional<VoskAccount> account()
{
    std::optional<QString> json;
    {
        std::scoped_lock lock(state().mutex);
        if (!keychainItem(refreshTokenKey))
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
    return KeychainManager::shared().lookup(keychainService, refreshTokenKey).outcome
        == duzudevi::KeychainLookup::Outcome::locked;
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
    ++state().generation;
    writeSettings(answer);
    const bool isReplaced = answer.refreshToken && refreshBefore.value && refreshBefore.value != answer.refreshToken;
    return {{}, isReplaced ? refreshBefore.value : std::nullopt};
}

RenewalOutcome renew(const TokenResponse& answer, quint64 generation)
{
    std::scoped_lock lock(state().mutex);
    if (state().generation != generation)
        return RenewalOutcome::sessionEnded;
    if (!writeTokens(answer))
        return RenewalOutcome::writeFailed;
    writeSettings(answer);
    return RenewalOutcome::stored;
}

std::optional<Ended> end(std::optional<quint64> onlyGeneration)
{
    std::scoped_lock lock(state().mutex);
    if (onlyGeneration && *onlyGeneration != state().generation)
        return std::nullopt;
    const std::optional<QString> refreshToken = keychainItem(refreshTokenKey);
    const duzudevi::KeychainChange removal = removeAll();
    if (!removal)
        return Ended{removal, std::nullopt};
    ++state().generation;
    return Ended{removal, refreshToken};
}

bool adopt(const QString& refreshToken, const QString& accountJson)
{
    std::scoped_lock lock(state().mutex);
    if (!saveKeychainItem(refreshTokenKey, refreshToken))
        return false;
    ++state().generation;
    KeychainManager::shared().deleteItem(keychainService, accessTokenKey);
    const auto settings = UserDefaults::shared();
    settings->remove(expiresAtKey);
    settings->setValue(accountKey, accountJson);
    return true;
}

} // namespace vosk::VoskAuth::SessionStore
