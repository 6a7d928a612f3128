/*
 * Builds the statuses that keychain stores report, with fixed codes and messages for the known
 * kinds and the caller's own for a failure.
 */
#include "Keychain/KeychainStatus.h"

namespace duzudevi {

KeychainStatus KeychainStatus::ok()
{
    return {Kind::ok, 0, {}};
}

KeychainStatus KeychainStatus::itemNotFound()
{
    return {Kind::itemNotFound, itemNotFoundCode, QStringLiteral("The item could not be found in the keychain")};
}

KeychainStatus KeychainStatus::duplicateItem()
{
    return {Kind::duplicateItem, duplicateItemCode, QStringLiteral("The item already exists in the keychain")};
}

KeychainStatus KeychainStatus::locked()
{
    return {Kind::locked, lockedCode, QStringLiteral("The keychain is locked")};
}

// An empty message is allowed; KeychainManager logs it as "Unknown error".
KeychainStatus KeychainStatus::failure(qint32 code, QString message)
{
    return {Kind::failure, code, std::move(message)};
}

} // namespace duzudevi
