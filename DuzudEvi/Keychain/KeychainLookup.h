#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

// Reading one item, telling a missing item from one that is saved but cannot
// be read now: only noSuchItem says the secret is gone. locked: the item is
// there and its store stays locked until the person unlocks it; failed: the
// store refused or gave bytes that are no text (or there is no Secret Service).
struct KeychainLookup {
    enum class Outcome { found, noSuchItem, locked, failed };

    Outcome outcome = Outcome::noSuchItem;
    // Present exactly when found.
    std::optional<QString> value;

    bool operator==(const KeychainLookup&) const = default;
};

} // namespace duzudevi
