#pragma once

#include <QString>

namespace duzudevi {

// What a save or a delete of one item came to. done: the keychain holds what
// was asked (deleting a missing item is done too). locked: the keyring keeps
// the item locked, so nothing changed. cancelled: the person dismissed the
// keyring's unlock prompt, and nothing changed. failed: the store refused.
struct KeychainChange {
    enum class Outcome { done, locked, cancelled, failed };

    Outcome outcome = Outcome::done;

    explicit operator bool() const { return outcome == Outcome::done; }
    bool operator==(const KeychainChange&) const = default;

    // The sentence a person is shown for a change that did not happen; empty when done.
    QString failureSentence() const;
};

} // namespace duzudevi
