#pragma once

#include "Keychain/KeychainBackend.h"

#include <mutex>

namespace duzudevi {

// The desktop's keychain: items of the freedesktop Secret Service (GNOME
// Keyring, KWallet) through libsecret's synchronous calls, named by the
// attributes "service" and "account". Neither reads nor writes unlock a
// locked collection (that would show the keyring's prompt at every call);
// only unlock and unlockForChange do. With no Secret Service
// every call fails; secrets are never written anywhere else.
class SecretServiceKeychainBackend final : public KeychainBackend {
public:
    KeychainReadResult read(const KeychainItemQuery& query) override;
    KeychainStatus update(const KeychainItemQuery& query, const KeychainItemAttributes& attributes) override;
    KeychainStatus add(const KeychainItemQuery& query, const KeychainItemAttributes& attributes) override;
    KeychainStatus remove(const KeychainItemQuery& query) override;
    KeychainStatus unlock(const KeychainItemQuery& query) override;
    KeychainStatus unlockForChange(const KeychainItemQuery& query) override;

private:
    // The Secret Service cannot add an item only when none exists; one call
    // at a time makes this process's look-then-create a single step.
    std::mutex m_mutex;
};

} // namespace duzudevi
