#pragma once

#include <QString>

namespace duzudevi {

// What one call of a keychain store reported. A missing, a duplicate and a
// locked item carry the conventional keychain status numbers, so that every
// store logs them alike; a failure carries the store's own code and
// description.
struct KeychainStatus {
    // locked: the item is there, but its store stays locked until the person
    // unlocks it, so its secret cannot be read.
    enum class Kind { ok, itemNotFound, duplicateItem, locked, failure };

    static constexpr qint32 itemNotFoundCode = -25300;
    static constexpr qint32 duplicateItemCode = -25299;
    static constexpr qint32 lockedCode = -25308;

    Kind kind = Kind::ok;
    qint32 code = 0;
    // The store's description; empty when it gave none.
    QString message;

    static KeychainStatus ok();
    static KeychainStatus itemNotFound();
    static KeychainStatus duplicateItem();
    static KeychainStatus locked();
    static KeychainStatus failure(qint32 code, QString message);

    bool operator==(const KeychainStatus&) const = default;
};

} // namespace duzudevi
