/*
 * Reads and changes a website's key values on the backend through AccountSites. Reading goes from
 * the signed-in account to the project ID stored for it and on to the backend's key list. values
 * wraps that path and turns its exceptions into a kind, while fetch and save let theirs reach the
 * caller. Reading settles for a project ID that is already stored; saving awaits one from
 * PublishProjects.
 */
#include "Core/ApiKeys/WebsiteKeys.h"

#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/Publishing/AccountSiteOperations.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/Publishing/PublishProjects.h"

#include <QRegularExpression>

namespace vosk::WebsiteKeys {

namespace {

QString signedInAccountID()
{
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    if (!account)
        throw VoskAPIError::signedOut();
    return account->id;
}

} // namespace

bool isValidKeyName(const QString& name)
{
    // MAPS_KEY2 matches, while 2MAPS, maps_key and an empty name do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

ScopedRepository repositoryOf(const RepositoryProbe& probe)
{
    return {probe.key, probe.url, probe.owner, probe.ownerKey};
}

QCoro::Task<WebsiteKeyMap> fetch(ScopedRepository repository)
{
    const QString accountID = signedInAccountID();
    const std::optional<QString> projectID = PublishProjectStore::projectID(repository, accountID);
    if (!projectID)
        co_return WebsiteKeyMap();
    const std::vector<AccountSiteKey> keys = co_await AccountSites::fetchKeys(*projectID, accountID);
    WebsiteKeyMap names;
    for (const AccountSiteKey& key : keys)
        names.emplace(key.name, WebsiteKey{key.name});
    co_return names;
}

QCoro::Task<WebsiteKeyValues> values(ScopedRepository repository)
{
    // Filled by the try block or by one of the handlers, so the dereference at the end finds a
    // value.
    std::optional<WebsiteKeyValues> answer;
    try {
        answer = WebsiteKeyValues::known(co_await fetch(std::move(repository)));
    } catch (const VoskAPIError& error) {
        answer = error.kind() == VoskAPIError::Kind::signedOut ? WebsiteKeyValues::signedOut()
                                                               : WebsiteKeyValues::unreachable();
    } catch (const std::exception&) {
        answer = WebsiteKeyValues::unreachable();
    }
    co_return *answer;
}

QCoro::Task<> save(QString value, QString keyName, ScopedRepository repository)
{
    const std::optional<VoskAccount> account = VoskAuth::currentAccount();
    if (!account) {
        VoskAuth::requestSignIn();
        throw VoskAPIError::signedOut();
    }
    // Copied before the first co_await, so the project lookup and the write use the same account
    // even if another one signs in while the coroutine is suspended.
    const QString accountID = account->id;
    if (!isValidKeyName(keyName))
        throw duzudevi::UserFacingError(QStringLiteral("A key name is uppercase letters, digits and underscores."),
            QStringLiteral("invalid_key_name"));
    const QString projectID = co_await PublishProjects::projectID(std::move(repository), accountID);
    // Clearing also needs the project ID, which is why the lookup above runs before the value is
    // examined.
    if (value.isEmpty())
        co_await AccountSites::deleteKey(keyName, projectID, accountID);
    else
        co_await AccountSites::saveKey(value, keyName, projectID, accountID);
}

} // namespace vosk::WebsiteKeys
