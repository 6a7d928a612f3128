#pragma once

#include "Keychain/KeychainBackend.h"

namespace duzudevi {

// The keychain of a session without a session bus, where no Secret Service
// can be reached. The application says so once when it starts; reads then
// find nothing, quietly, instead of logging the same failure for every item,
// while saving and deleting still fail and are logged, since they lose what
// the person asked for.
class UnreachableKeychainBackend final : public KeychainBackend {
public:
    static constexpr qint32 unreachableCode = -1;

    KeychainReadResult read(const KeychainItemQuery& query) override;
    KeychainStatus update(const KeychainItemQuery& query, const KeychainItemAttributes& attributes) override;
    KeychainStatus add(const KeychainItemQuery& query, const KeychainItemAttributes& attributes) override;
    KeychainStatus remove(const KeychainItemQuery& query) override;
    KeychainStatus unlock(const KeychainItemQuery& query) override;
    KeychainStatus unlockForChange(const KeychainItemQuery& query) override;
};

} // namespace duzudevi
