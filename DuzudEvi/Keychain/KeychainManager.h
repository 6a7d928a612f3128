#pragma once

#include "Keychain/KeychainBackend.h"
#include "Keychain/KeychainChange.h"
#include "Keychain/KeychainLookup.h"

#include <QString>
#include <memory>
#include <mutex>
#include <optional>

namespace duzudevi {

// The application's only way to its secrets: one generic-password item per
// service and key, each holding one string. The operations run on the
// caller's thread, never throw, and report failures through their result and
// one error event of the shared logger; a value never reaches the log.
class KeychainManager {
public:
    explicit KeychainManager(std::shared_ptr<KeychainBackend> backend);

    // Created on first use over the Secret Service; lives as long as the process.
    static KeychainManager& shared();

    // The stored string, or nothing when the item is missing or unreadable.
    std::optional<QString> retrieve(const QString& service, const QString& key) const;
    // The same read, saying whether a missing value is a missing item, a
    // locked one or a failure (an unreadable item counts as a failure).
    KeychainLookup lookup(const QString& service, const QString& key) const;
    // Asks the keychain to unlock the item (its own prompt shows, and this
    // blocks until the person answers it), then reads it again. Reads never
    // unlock by themselves: only a person's explicit request comes here.
    KeychainLookup unlock(const QString& service, const QString& key) const;
    // Adds or replaces the item; afterFirstUnlock chooses the protection.
    // Where the keyring is locked, its prompt shows once (this blocks until
    // the person answers it), and a dismissed prompt changes nothing.
    KeychainChange save(const QString& service, const QString& key, const QString& value, bool afterFirstUnlock) const;
    // The same save without any prompt: where the keyring is locked it
    // answers locked and changes nothing. For a value held in memory that
    // the person already declined to unlock for, tried again at each use.
    KeychainChange saveIfUnlocked(const QString& service, const QString& key, const QString& value,
                                  bool afterFirstUnlock) const;
    // Done when the item is gone afterwards, also when it never existed.
    // Never prompts: a locked item stays, and the answer is locked.
    KeychainChange deleteItem(const QString& service, const QString& key) const;
    // Unlocks what a save of the item needs, with one prompt when any of it
    // is locked and none otherwise; blocks until the person answers. An
    // action of several writes calls this first, so that it prompts once.
    KeychainChange unlockForChange(const QString& service, const QString& key) const;

    // Installs another store (tests use an in-memory one) and returns the one
    // it replaces. Calls already running finish on the old store.
    std::shared_ptr<KeychainBackend> setBackend(std::shared_ptr<KeychainBackend> backend);

private:
    std::shared_ptr<KeychainBackend> backend() const;
    KeychainChange saveItem(const QString& service, const QString& key, const QString& value, bool afterFirstUnlock,
                            bool mayPrompt) const;
    KeychainStatus write(KeychainBackend& store, const KeychainItemQuery& query,
                         const KeychainItemAttributes& attributes) const;

    mutable std::mutex m_backendMutex;
    std::shared_ptr<KeychainBackend> m_backend;
};

} // namespace duzudevi
