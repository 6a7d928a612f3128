#include "Core/Publishing/AccountSiteOperations.h"

#include "Core/Publishing/AccountSiteReplies.h"
#include "Core/Publishing/AccountSiteRequest.h"
#include "Core/Publishing/RoutePathSegment.h"

namespace vosk::AccountSites {

namespace {

QString siteKeysPath(const QString& projectID)
{
    return projectPath(projectID) + QStringLiteral("/api-keys");
}

QString siteKeyPath(const QString& projectID, const QString& name)
{
    return siteKeysPath(projectID) + u'/' + RoutePathSegment::encoded(name);
}

QString siteRoutePath(const QString& projectID)
{
    return projectPath(projectID) + QStringLiteral("/site");
}

// Sends the request and judges its status; the body is not read.
QCoro::Task<> sendSiteRequest(VoskAPI::Request request)
{
    const QString method = QString::fromLatin1(request.method);
    const QString path = request.path;
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    VoskAPI::requireSuccess(response, method, path);
}

// A deletion: a 404 answer means the thing is gone already, which is done.
QCoro::Task<> sendSiteDeletion(VoskAPI::Request request)
{
    try {
        co_await sendSiteRequest(std::move(request));
    } catch (const VoskAPIError& error) {
        if (!isNotFound(error))
            throw;
    }
}

QCoro::Task<SiteBadge> sendForSiteBadge(VoskAPI::Request request)
{
    const QString method = QString::fromLatin1(request.method);
    const QString path = request.path;
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    co_return VoskAPI::routeAnswer<SiteBadge>(response, method, path, &SiteBadge::decode);
}

std::vector<AccountSiteKey> accountSiteKeys(const KeyListing& listing)
{
    std::vector<AccountSiteKey> keys;
    for (const KeyListing::Key& key : listing.keys) {
        const std::optional<duzudevi::Date> updatedAt
            = key.updatedAt ? parseTimestamp(*key.updatedAt) : std::optional<duzudevi::Date>();
        keys.push_back({key.name, updatedAt});
    }
    sortKeys(keys);
    return keys;
}

} // namespace

QCoro::Task<std::vector<AccountSiteKey>> fetchKeys(QString projectID, AccountPin accountID)
{
    const QString account = pinnedAccount(accountID);
    const QString path = siteKeysPath(projectID);
    VoskAPI::Request request = siteRequest(QByteArrayLiteral("GET"), path, account);
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    KeyListing listing;
    try {
        listing = VoskAPI::routeAnswer<KeyListing>(response, QStringLiteral("GET"), path, &KeyListing::decode);
    } catch (const VoskAPIError& error) {
        // The project has no keys on the backend.
        if (!isNotFound(error))
            throw;
    }
    co_return accountSiteKeys(listing);
}

QCoro::Task<> saveKey(QString value, QString name, QString projectID, AccountPin accountID)
{
    const QString account = pinnedAccount(accountID);
    const duzudevi::Json body{{"value", value}};
    co_await sendSiteRequest(siteRequest(QByteArrayLiteral("PUT"), siteKeyPath(projectID, name), account, body));
}

QCoro::Task<> deleteKey(QString name, QString projectID, AccountPin accountID)
{
    const QString account = pinnedAccount(accountID);
    co_await sendSiteDeletion(siteRequest(QByteArrayLiteral("DELETE"), siteKeyPath(projectID, name), account));
}

QCoro::Task<std::optional<bool>> fetchSite(QString projectID, AccountPin accountID)
{
    const QString account = pinnedAccount(accountID);
    const SiteBadge answer = co_await sendForSiteBadge(siteRequest(QByteArrayLiteral("GET"), siteRoutePath(projectID), account));
    co_return answer.badge;
}

QCoro::Task<bool> setBadge(bool badge, QString projectID, AccountPin accountID)
{
    const QString account = pinnedAccount(accountID);
    const duzudevi::Json body{{"badge", badge}};
    const QString path = siteRoutePath(projectID) + QStringLiteral("/badge");
    const SiteBadge answer = co_await sendForSiteBadge(siteRequest(QByteArrayLiteral("PUT"), path, account, body));
    co_return answer.badge.value_or(badge);
}

QCoro::Task<> unpublish(QString projectID, AccountPin accountID)
{
    const QString account = pinnedAccount(accountID);
    co_await sendSiteDeletion(siteRequest(QByteArrayLiteral("DELETE"), siteRoutePath(projectID), account));
}

} // namespace vosk::AccountSites
