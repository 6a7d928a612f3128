#pragma once

#include <QString>

namespace duzudevi {

// What one call of a keychain store reported. A missing and a duplicate item
// carry the conventional keychain status numbers, so that every store logs
// them alike; a failure carries the store's own code and description.
struct KeychainStatus {
    enum class Kind { ok, itemNotFound, duplicateItem, failure };

    static constexpr qint32 itemNotFoundCode = -25300;
    static constexpr qint32 duplicateItemCode = -25299;

    Kind kind = Kind::ok;
    qint32 code = 0;
    // The store's description; empty when it gave none.
    QString message;

    static KeychainStatus ok();
    static KeychainStatus itemNotFound();
    static KeychainStatus duplicateItem();
    static KeychainStatus failure(qint32 code, QString message);

    bool operator==(const KeychainStatus&) const = default;
};

} // namespace duzudevi
