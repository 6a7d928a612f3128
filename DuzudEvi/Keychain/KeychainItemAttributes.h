#pragma once

#include "Keychain/KeychainProtection.h"

#include <QByteArray>

namespace duzudevi {

// What a save writes into an item: the value's bytes and its protection.
struct KeychainItemAttributes {
    QByteArray data;
    KeychainProtection protection = KeychainProtection::whenUnlocked;

    bool operator==(const KeychainItemAttributes&) const = default;
};

} // namespace duzudevi
