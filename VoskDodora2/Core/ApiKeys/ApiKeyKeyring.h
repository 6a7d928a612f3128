#pragma once

#include "Keychain/KeychainChange.h"

#include <QString>
#include <optional>

// Where the person's values of generated apps' API keys live: one keyring
// item per project id, repository key and key name, so a value stays out of
// the project's folder and follows the project when its folder moves. Any thread.
namespace vosk::ApiKeyKeyring {

inline const QString service = QStringLiteral("com.quastlerbine.tarnwick.appApiKeys");

// One key of one repository of one project.
struct Item {
    QString projectID;
    QString repositoryKey;
    QString keyName;

    // The item's account name: the three parts, each percent-encoded, joined by "/".
    QString account() const;
};

std::optional<QString> value(const Item& item);
// Whether a value is saved but the keyring keeps it locked.
bool isLocked(const Item& item);
duzudevi::KeychainChange save(const Item& item, const QString& value);
// Done when the item is gone afterwards, also when there was none.
duzudevi::KeychainChange remove(const Item& item);
// Moves a stored value to another item; nothing happens when there is none.
// The old item is removed only once the new one is saved. A value the
// keyring keeps locked stays where it is: locked.
duzudevi::KeychainChange move(const Item& from, const Item& to);

} // namespace vosk::ApiKeyKeyring
