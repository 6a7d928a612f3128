/*
 * Maps each project, repository and key name to one keyring account under a shared service name,
 * and passes reads, saves and removals on to the keychain manager. A move is built from a lookup,
 * a save and a removal.
 */
#include "Core/ApiKeys/ApiKeyKeyring.h"

#include "Keychain/KeychainManager.h"

#include <QUrl>

namespace vosk::ApiKeyKeyring {

namespace {

QString encoded(const QString& part)
{
    // Encoding turns a "/" inside a part into "%2F", so "a/b" cannot be mistaken for two parts.
    // The result is plain ASCII, which Latin-1 holds without loss.
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

} // namespace

QString Item::account() const
{
    return encoded(projectID) + u'/' + encoded(repositoryKey) + u'/' + encoded(keyName);
}

std::optional<QString> value(const Item& item)
{
    return duzudevi::KeychainManager::shared().retrieve(service, item.account());
}

bool isLocked(const Item& item)
{
    return duzudevi::KeychainManager::shared().lookup(service, item.account()).outcome
        == duzudevi::KeychainLookup::Outcome::locked;
}

duzudevi::KeychainChange save(const Item& item, const QString& value)
{
    return duzudevi::KeychainManager::shared().save(service, item.account(), value, /*afterFirstUnlock=*/false);
}

duzudevi::KeychainChange remove(const Item& item)
{
    return duzudevi::KeychainManager::shared().deleteItem(service, item.account());
}

duzudevi::KeychainChange move(const Item& from, const Item& to)
{
    using Outcome = duzudevi::KeychainLookup::Outcome;
    const duzudevi::KeychainLookup stored = duzudevi::KeychainManager::shared().lookup(service, from.account());
    if (stored.outcome == Outcome::noSuchItem)
        return {};
    if (stored.outcome == Outcome::locked)
        return {duzudevi::KeychainChange::Outcome::locked};
    if (stored.outcome == Outcome::failed)
        return {duzudevi::KeychainChange::Outcome::failed};
    // When the save fails, the value is still under the old account.
    if (const duzudevi::KeychainChange saved = save(to, *stored.value); !saved)
        return saved;
    return remove(from);
}

} // namespace vosk::ApiKeyKeyring
