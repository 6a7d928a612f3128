#pragma once

#include "Keychain/KeychainItemAttributes.h"
#include "Keychain/KeychainItemQuery.h"
#include "Keychain/KeychainReadResult.h"
#include "Keychain/KeychainStatus.h"

namespace duzudevi {

// The store beneath KeychainManager. Each call is synchronous, may come from
// any thread at once, and reports its outcome only through its status.
class KeychainBackend {
public:
    virtual ~KeychainBackend() = default;

    // ok with the data, itemNotFound, locked, or a failure. Never asks the
    // person anything: a locked item stays locked.
    virtual KeychainReadResult read(const KeychainItemQuery& query) = 0;
    // The writes never ask the person anything either: where the item (or,
    // for a new one, the place new items go) is locked they answer locked
    // and change nothing.
    // Replaces the data and protection of the existing item; itemNotFound
    // when there is none. Never creates an item.
    virtual KeychainStatus update(const KeychainItemQuery& query, const KeychainItemAttributes& attributes) = 0;
    // Creates the item; duplicateItem when one exists already.
    virtual KeychainStatus add(const KeychainItemQuery& query, const KeychainItemAttributes& attributes) = 0;
    // Deletes the item; itemNotFound when there was none.
    virtual KeychainStatus remove(const KeychainItemQuery& query) = 0;
    // Asks the store to unlock the item, through the store's own prompt
    // (blocking until the person answers it): ok when it can be read now,
    // locked when it stays locked, itemNotFound when there is none.
    virtual KeychainStatus unlock(const KeychainItemQuery& query) = 0;
    // Unlocks what a write of the item needs (the item where it exists, and
    // where a new item would go) through one showing of the store's prompt,
    // and none when nothing is locked: ok when all of it is unlocked then,
    // locked when the person dismissed the prompt.
    virtual KeychainStatus unlockForChange(const KeychainItemQuery& query) = 0;
};

} // namespace duzudevi
