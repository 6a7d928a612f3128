/*
 * Runs the operations on one project's site as coroutines of a common shape: settle the account,
 * build the path, send a request carrying that account, judge the answer. saveKey, deleteKey and
 * unpublish look at the status alone; the others decode the body. A 404 is forgiven where absence
 * is a valid result, in fetchKeys and the two deletions, and is an error elsewhere. No state is
 * kept between calls, and redeployLive is the one that may go on with further requests.
 */
#include "Core/Publishing/AccountSiteOperations.h"

#include "Core/Publishing/AccountSiteReplies.h"
#include "Core/Publishing/AccountSiteRequest.h"
#include "Core/Publishing/PublishRoutes.h"
#include "Core/Publishing/PublishVersionRequests.h"
#include "Foundation/CancellableWait.h"

namespace vosk::AccountSites {

namespace {

QString siteKeysPath(const QString& projectID)
{
    return PublishRoutes::project(projectID) + QStringLiteral("/api-keys");
}

QString siteKeyPath(const QString& projectID, const QString& name)
{
    // The name is encoded as one segment, so a slash inside it cannot add a level to the path.
    return siteKeysPath(projectID) + u'/' + PublishRoutes::segment(name);
}

QString siteRoutePath(const QString& projectID)
{
    return PublishRoutes::project(projectID) + QStringLiteral("/site");
}

// Sends the request and judges its status; the body is not read.
QCoro::Task<> sendSiteRequest(VoskAPI::Request request)
{
    // The method and path are copied first because the request is moved away by the send, and
    // requireSuccess still needs both afterwards.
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
        // Other failures, such as a 500 answer, are rethrown, so a normal return means deleted now
        // or absent before.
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
        // A key without a time and a key whose time does not read both end up with none, so a bad
        // time stamp does not lose the key.
        const std::optional<duzudevi::Date> updatedAt
            = key.updatedAt ? parseTimestamp(*key.updatedAt) : std::optional<duzudevi::Date>();
        keys.push_back({key.name, updatedAt});
    }
    sortKeys(keys);
    return keys;
}

// The version's next state by the long poll, given up at once on cancellation.
QCoro::Task<PublishVersion> nextVersionState(QString projectID, PublishVersion version,
                                             duzudevi::CancellationToken cancellation)
{
    // The poll holds its own copies of the id, number and last seen status, so it does not depend
    // on this coroutine's variables.
    std::function<QCoro::Task<PublishVersion>()> poll = [projectID, number = version.number, status = version.status] {
        return fetchPublishVersion(projectID, number, status);
    };
    co_return co_await duzudevi::untilCancelled(std::move(poll), std::move(cancellation));
}

} // namespace

QCoro::Task<std::vector<AccountSiteKey>> fetchKeys(QString projectID, AccountPin accountID)
{
    const QString account = pinnedAccount(accountID);
    const QString path = siteKeysPath(projectID);
    VoskAPI::Request request = siteRequest(QByteArrayLiteral("GET"), path, account);
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    // Declared outside the try so that a 404 leaves it empty and the call returns an empty list.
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
    // The account is settled before the path is built, so being signed out is reported ahead of a
    // refused key name.
    const QString account = pinnedAccount(accountID);
    const duzudevi::Json body{{"value", value}};
    co_await sendSiteRequest(siteRequest(QByteArrayLiteral("PUT"), siteKeyPath(projectID, name), account, body));
}

QCoro::Task<> deleteKey(QString name, QString projectID, AccountPin accountID)
{
    const QString account = pinnedAccount(accountID);
    co_await sendSiteDeletion(siteRequest(QByteArrayLiteral("DELETE"), siteKeyPath(projectID, name), account));
}

QCoro::Task<PublishVersion> redeployLive(QString projectID, RedeployStatusCallback onStatus,
                                         duzudevi::CancellationToken cancellation, AccountPin accountID)
{
    const QString account = pinnedAccount(accountID);
    const QString path = PublishRoutes::project(projectID) + QStringLiteral("/versions/live/redeploy");
    const duzudevi::Json body{{"go_live", true}};
    VoskAPI::Request request = siteRequest(QByteArrayLiteral("POST"), path, account, body);
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    PublishVersion version = VoskAPI::routeAnswer<PublishVersion>(response, QStringLiteral("POST"), path,
                                                                  &PublishWire::decodeReply<PublishVersion>);
    // onStatus must hold a function: calling an empty one throws here, after the redeploy has
    // already been sent.
    onStatus(version.status);
    // A first reply that is not pending gives one callback and no poll. Otherwise each poll starts
    // from the version just received, and its status is reported even when it equals the one
    // before.
    while (PublishVersion::pendingStatuses().contains(version.status)) {
        version = co_await nextVersionState(projectID, version, cancellation);
        onStatus(version.status);
    }
    co_return version;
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
    // An answer without a badge, such as an empty body, gives back the value sent.
    co_return answer.badge.value_or(badge);
}

QCoro::Task<> unpublish(QString projectID, AccountPin accountID)
{
    const QString account = pinnedAccount(accountID);
    co_await sendSiteDeletion(siteRequest(QByteArrayLiteral("DELETE"), siteRoutePath(projectID), account));
}

} // namespace vosk::AccountSites
