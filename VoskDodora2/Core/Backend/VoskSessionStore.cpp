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

bool saveKeychainItem(const QString& key, const QString& value)
{
    return KeychainManager::shared().save(keychainService, key, value, true);
}

std::optional<duzudevi::Date> storedExpiry()
{
    const std::optional<double> seconds = UserDefaults::shared()->number(expiresAtKey);
    if (!seconds)
        return std::nullopt;
    return duzudevi::Date::fromSecondsSinceReference(*seconds);
}

// The writes of an answer; false when a keychain write failed. An account
// that cannot be written leaves the stored one as it was.
bool write(const TokenResponse& answer)
{
    bool saved = saveKeychainItem(accessTokenKey, answer.accessToken);
    if (answer.refreshToken)
        saved = saveKeychainItem(refreshTokenKey, *answer.refreshToken) && saved;
    const double lifetime = double(answer.expiresIn.value_or(1800));
    const auto settings = UserDefaults::shared();
    settings->setValue(expiresAtKey, duzudevi::Date::now().addingSeconds(lifetime).secondsSinceReference());
    if (answer.user)
        settings->setValue(accountKey, QString::fromUtf8(duzudevi::JsonText::compact(answer.user->toJson())));
    return saved;
}

void removeAll()
{
    KeychainManager::shared().deleteItem(keychainService, accessTokenKey);
    KeychainManager::shared().deleteItem(keychainService, refreshTokenKey);
    const auto settings = UserDefaults::shared();
    settings->remove(accountKey);
    settings->remove(expiresAtKey);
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

bool startSession(const TokenResponse& answer)
{
    std::scoped_lock lock(state().mutex);
    ++state().generation;
    return write(answer);
}

RenewalOutcome renew(const TokenResponse& answer, quint64 generation)
{
    std::scoped_lock lock(state().mutex);
    if (state().generation != generation)
        return RenewalOutcome::sessionEnded;
    return write(answer) ? RenewalOutcome::stored : RenewalOutcome::writeFailed;
}

std::optional<Ended> end(std::optional<quint64> onlyGeneration)
{
    std::scoped_lock lock(state().mutex);
    if (onlyGeneration && *onlyGeneration != state().generation)
        return std::nullopt;
    Ended ended{keychainItem(refreshTokenKey)};
    ++state().generation;
    removeAll();
    return ended;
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
