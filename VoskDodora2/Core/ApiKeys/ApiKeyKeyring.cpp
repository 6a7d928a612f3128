#include "Core/ApiKeys/ApiKeyKeyring.h"

#include "Keychain/KeychainManager.h"

#include <QUrl>

namespace vosk::ApiKeyKeyring {

namespace {

QString encoded(const QString& part)
{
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

bool save(const Item& item, const QString& value)
{
    return duzudevi::KeychainManager::shared().save(service, item.account(), value, /*afterFirstUnlock=*/false);
}

bool remove(const Item& item)
{
    return duzudevi::KeychainManager::shared().deleteItem(service, item.account());
}

bool move(const Item& from, const Item& to)
{
    const std::optional<QString> stored = value(from);
    if (!stored)
        return true;
    return save(to, *stored) && remove(from);
}

} // namespace vosk::ApiKeyKeyring
