#include "Keychain/UnreachableKeychainBackend.h"

namespace duzudevi {

namespace {

KeychainStatus unreachable()
{
    return KeychainStatus::failure(UnreachableKeychainBackend::unreachableCode,
                                   QStringLiteral("The keychain cannot be reached without a session bus"));
}

} // namespace

KeychainReadResult UnreachableKeychainBackend::read(const KeychainItemQuery&)
{
    return {KeychainStatus::itemNotFound(), std::nullopt};
}

KeychainStatus UnreachableKeychainBackend::update(const KeychainItemQuery&, const KeychainItemAttributes&)
{
    return unreachable();
}

KeychainStatus UnreachableKeychainBackend::add(const KeychainItemQuery&, const KeychainItemAttributes&)
{
    return unreachable();
}

KeychainStatus UnreachableKeychainBackend::remove(const KeychainItemQuery&)
{
    return unreachable();
}

// As for a read: nothing is kept here, so there is nothing to unlock.
KeychainStatus UnreachableKeychainBackend::unlock(const KeychainItemQuery&)
{
    return KeychainStatus::itemNotFound();
}

// Nothing is locked, so the write goes on and fails there, logged.
KeychainStatus UnreachableKeychainBackend::unlockForChange(const KeychainItemQuery&)
{
    return KeychainStatus::ok();
}

} // namespace duzudevi
