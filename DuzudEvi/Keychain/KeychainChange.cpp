/*
 * Gives the sentence for each outcome of a keychain change.
 */
#include "Keychain/KeychainChange.h"

namespace duzudevi {

QString KeychainChange::failureSentence() const
{
    // Without a default label, a compiler can warn when a new outcome has no sentence here.
    switch (outcome) {
    case Outcome::done:
        break;
    case Outcome::locked:
        return QStringLiteral("The keyring is locked. Unlock it, then try again.");
    case Outcome::cancelled:
        return QStringLiteral("Unlocking the keyring was cancelled, so nothing was changed.");
    case Outcome::failed:
        return QStringLiteral("The keyring (Secret Service) refused the change.");
    }
    return {};
}

} // namespace duzudevi
