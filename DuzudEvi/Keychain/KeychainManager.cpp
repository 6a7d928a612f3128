/*
 * Maps strings and service and key pairs to calls on the current backend, and its statuses to
 * lookups and changes. A save runs through saveItem and write, with at most one unlock and a
 * second write between them; unlock ends in lookup. The mutex guards the backend pointer alone, so
 * store calls can overlap and the store must do its own locking.
 */
#include "Keychain/KeychainManager.h"

#include "Configuration/Vidiv.h"
#include "Keychain/SecretServiceKeychainBackend.h"
#include "Logging/SecretValues.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace duzudevi {

namespace {

// The value exactly as stored; a lone surrogate cannot be written as UTF-8.
std::optional<QByteArray> utf8Bytes(const QString& value)
{
    // Stateless makes a high surrogate at the very end an error. A stateful encoder would hold it
    // back for the next call and report nothing, and the value would be saved without it.
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The conversion happens on assignment to QByteArray, because encode returns a lazy object, so
    // hasError has to come after this line.
    QByteArray bytes = encoder.encode(value);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

// Strict decoding: invalid bytes make the item unreadable rather than being
// replaced, and a leading byte-order mark is part of the value.
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    // Stateless also turns a sequence cut off at the end into an error: the single byte 0xC3 gives
    // nullopt, while no bytes at all give an empty string.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Takes the query and never the value, so log entries built from these fields name the item
// without its secret.
LogFields itemFields(const QString& action, const KeychainItemQuery& query)
{
    return {{"action", action}, {"key", query.account}, {"service", query.service}};
}

LogFields statusFields(const QString& action, const KeychainItemQuery& query, const KeychainStatus& status)
{
    LogFields fields = itemFields(action, query);
    fields.insert("os_status", status.code);
    fields.insert("error", status.message.isEmpty() ? QStringLiteral("Unknown error") : status.message);
    return fields;
}

} // namespace

// The backend must not be null, here and in setBackend: the operations dereference it without a
// check.
KeychainManager::KeychainManager(std::shared_ptr<KeychainBackend> backend)
    : m_backend(std::move(backend))
{
}

KeychainManager& KeychainManager::shared()
{
    // Initialisation of a local static is thread-safe, so first calls from several threads still
    // share one manager.
    static KeychainManager manager(std::make_shared<SecretServiceKeychainBackend>());
    return manager;
}

std::optional<QString> KeychainManager::retrieve(const QString& service, const QString& key) const
{
    // The outcome is dropped here, so a locked item looks the same as a missing one. Code that
    // would create or replace a secret when none is found needs lookup instead.
    return lookup(service, key).value;
}

KeychainLookup KeychainManager::lookup(const QString& service, const QString& key) const
{
    const KeychainItemQuery query{service, key};
    const KeychainReadResult result = backend()->read(query);
    if (result.status.kind == KeychainStatus::Kind::itemNotFound)
        return {KeychainLookup::Outcome::noSuchItem, std::nullopt};
    if (result.status.kind == KeychainStatus::Kind::locked) {
        Vidiv::log(VidivLogLevel::info, "Keychain item is locked", itemFields("keychain_retrieve", query));
        return {KeychainLookup::Outcome::locked, std::nullopt};
    }

    // An ok status is not enough: missing data or bytes that are not UTF-8 fall through to the
    // failure below. For a stored byte 0xFF the status is still ok with code 0 and no message, so
    // the log shows os_status 0 and "Unknown error".
    if (result.status.kind == KeychainStatus::Kind::ok && result.data) {
        if (std::optional<QString> text = utf8Text(*result.data)) {
            // Has to come before the return, which moves the text away.
            SecretValues::remember(*text);
            return {KeychainLookup::Outcome::found, std::move(text)};
        }
    }
    Vidiv::logError("Keychain item retrieval failed", statusFields("keychain_retrieve", query, result.status));
    return {KeychainLookup::Outcome::failed, std::nullopt};
}

KeychainLookup KeychainManager::unlock(const QString& service, const QString& key) const
{
    const KeychainItemQuery query{service, key};
    const KeychainStatus status = backend()->unlock(query);
    if (status.kind == KeychainStatus::Kind::failure)
        Vidiv::logError("Keychain item unlock failed", statusFields("keychain_unlock", query, status));
    // The unlock status is used for logging only; the answer comes from this fresh read. After a
    // dismissed prompt the item is still locked, and lookup says so.
    return lookup(service, key);
}

KeychainChange KeychainManager::save(const QString& service, const QString& key, const QString& value,
                                     bool afterFirstUnlock) const
{
    return saveItem(service, key, value, afterFirstUnlock, true);
}

KeychainChange KeychainManager::saveIfUnlocked(const QString& service, const QString& key, const QString& value,
                                               bool afterFirstUnlock) const
{
    return saveItem(service, key, value, afterFirstUnlock, false);
}

// Shared path of save and saveIfUnlocked, which differ only in mayPrompt. With a locked keyring
// and mayPrompt set, the first write answers locked, unlockForChange prompts, and a second write
// follows if that succeeded.
KeychainChange KeychainManager::saveItem(const QString& service, const QString& key, const QString& value,
                                         bool afterFirstUnlock, bool mayPrompt) const
{
    const KeychainItemQuery query{service, key};
    // Done before the conversion and the store calls, so a value whose save fails has been
    // registered too.
    SecretValues::remember(value);
    const std::optional<QByteArray> bytes = utf8Bytes(value);
    if (!bytes) {
        Vidiv::logError("Keychain save failed: could not convert value to data", itemFields("keychain_save", query));
        return {KeychainChange::Outcome::failed};
    }
    const KeychainItemAttributes attributes{
        *bytes,
        afterFirstUnlock ? KeychainProtection::afterFirstUnlockThisDeviceOnly : KeychainProtection::whenUnlocked};

    // Both write attempts use this one store, and the pointer keeps it alive while write holds a
    // plain reference.
    const std::shared_ptr<KeychainBackend> store = backend();
    KeychainStatus written = write(*store, query, attributes);
    if (written.kind == KeychainStatus::Kind::locked && mayPrompt) {
        // A cancelled or failed unlock is returned as it is, without a second write.
        if (const KeychainChange unlocked = unlockForChange(service, key); !unlocked)
            return unlocked;
        written = write(*store, query, attributes);
    }
    // Reached without a prompt allowed, or when the keyring is locked again by the second write;
    // there is no second prompt.
    if (written.kind == KeychainStatus::Kind::locked) {
        Vidiv::log(VidivLogLevel::info, "Keychain item is locked", itemFields("keychain_save", query));
        return {KeychainChange::Outcome::locked};
    }
    // No logging here, since write has already logged the failure.
    return {written.kind == KeychainStatus::Kind::ok ? KeychainChange::Outcome::done : KeychainChange::Outcome::failed};
}

// One attempt at replacing or adding the item; failures are logged here,
// a locked keyring is left to the caller.
KeychainStatus KeychainManager::write(KeychainBackend& store, const KeychainItemQuery& query,
                                      const KeychainItemAttributes& attributes) const
{
    // Update comes first because it never creates an item, so itemNotFound is the one answer that
    // leads on to add.
    const KeychainStatus updated = store.update(query, attributes);
    if (updated.kind == KeychainStatus::Kind::ok || updated.kind == KeychainStatus::Kind::locked)
        return updated;
    if (updated.kind != KeychainStatus::Kind::itemNotFound) {
        Vidiv::logError("Keychain item update failed", statusFields("keychain_update", query, updated));
        return updated;
    }

    const KeychainStatus added = store.add(query, attributes);
    if (added.kind == KeychainStatus::Kind::ok || added.kind == KeychainStatus::Kind::locked)
        return added;
    if (added.kind != KeychainStatus::Kind::duplicateItem) {
        Vidiv::logError("Keychain item add failed", statusFields("keychain_save", query, added));
        return added;
    }

    // Another caller added the item since the first update: update theirs.
    const KeychainStatus retried = store.update(query, attributes);
    // If the item was deleted again after the add, this update answers itemNotFound, which is
    // logged and ends as a failed save. There is no further round: one write makes at most three
    // store calls.
    if (retried.kind != KeychainStatus::Kind::ok && retried.kind != KeychainStatus::Kind::locked)
        Vidiv::logError("Keychain item update failed after concurrent insert",
                        statusFields("keychain_update", query, retried));
    return retried;
}

KeychainChange KeychainManager::deleteItem(const QString& service, const QString& key) const
{
    const KeychainItemQuery query{service, key};
    const KeychainStatus status = backend()->remove(query);
    // Deleting twice is therefore done both times: the first call gets ok, the second
    // itemNotFound.
    if (status.kind == KeychainStatus::Kind::ok || status.kind == KeychainStatus::Kind::itemNotFound)
        return {KeychainChange::Outcome::done};
    if (status.kind == KeychainStatus::Kind::locked) {
        Vidiv::log(VidivLogLevel::info, "Keychain item is locked", itemFields("keychain_delete", query));
        return {KeychainChange::Outcome::locked};
    }
    Vidiv::logError("Keychain item deletion failed", statusFields("keychain_delete", query, status));
    return {KeychainChange::Outcome::failed};
}

// A prompt the person dismissed leaves the keyring locked: cancelled.
KeychainChange KeychainManager::unlockForChange(const QString& service, const QString& key) const
{
    const KeychainItemQuery query{service, key};
    const KeychainStatus status = backend()->unlockForChange(query);
    // Every status other than ok and locked ends as failed, itemNotFound included.
    if (status.kind == KeychainStatus::Kind::ok)
        return {KeychainChange::Outcome::done};
    if (status.kind == KeychainStatus::Kind::locked) {
        Vidiv::log(VidivLogLevel::info, "Keychain unlock was cancelled", itemFields("keychain_unlock", query));
        return {KeychainChange::Outcome::cancelled};
    }
    Vidiv::logError("Keychain item unlock failed", statusFields("keychain_unlock", query, status));
    return {KeychainChange::Outcome::failed};
}

std::shared_ptr<KeychainBackend> KeychainManager::setBackend(std::shared_ptr<KeychainBackend> backend)
{
    std::scoped_lock lock(m_backendMutex);
    // After the swap the parameter holds the old store. Returning it leaves its release to the
    // caller, so its destructor does not run under the mutex.
    std::swap(m_backend, backend);
    return backend;
}

// Returns a copy of the pointer and frees the mutex before the store is called, so a prompt that
// blocks one caller does not hold up the others here.
std::shared_ptr<KeychainBackend> KeychainManager::backend() const
{
    std::scoped_lock lock(m_backendMutex);
    return m_backend;
}

} // namespace duzudevi
