#pragma once

#include <QString>

#include <optional>

namespace duzudevi {

// Reading one item, telling a missing item from a store that could not be
// read (locked, or no Secret Service): only the first says the secret is gone.
struct KeychainLookup {
    enum class Outcome { found, noSuchItem, failed };

    Outcome outcome = Outcome::noSuchItem;
    // Present exactly when found.
    std::optional<QString> value;

    bool operator==(const KeychainLookup&) const = default;
};

} // namespace duzudevi
