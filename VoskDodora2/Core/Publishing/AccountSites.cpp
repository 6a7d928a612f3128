/*
 * Builds the list of published sites by joining three sources on the server project id: the site
 * listing, the account's project names and the local publish state. fetchListing settles the
 * account once and uses it for both requests and the local lookup, so the rows do not mix accounts
 * if the sign-in changes midway. A failed site request ends the call, while failed names just
 * leave the rows unnamed. The time stamp reading and key order here also serve the key operations.
 */
#include "Core/Publishing/AccountSites.h"

#include "Core/Publishing/AccountSiteReplies.h"
#include "Core/Publishing/AccountSiteRequest.h"
#include "Core/Publishing/PlainStringOrder.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Core/Publishing/PublishRoutes.h"
#include "Foundation/InternetDateTime.h"

#include <algorithm>
#include <map>

namespace vosk::AccountSites {

namespace {

// The text without its first "." and the digits right after it.
QString timestampWithoutFraction(const QString& text)
{
    // In "12:00:00.987Z" the dot is at 8 and end stops at 12, so "12:00:00" and "Z" are joined.
    // What follows the digits is kept because the zone stands there.
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return text;
    qsizetype end = dot + 1;
    while (end < text.size() && text.at(end).isNumber())
        ++end;
    return text.left(dot) + text.mid(end);
}

QString composedKeyName(const QString& name)
{
    // A letter written as "e" plus a combining accent and the single accented letter compare as
    // the same name.
    return name.normalized(QString::NormalizationForm_C);
}

// A site the listing shows: active, with a live version.
bool isListed(const AccountSite& site)
{
    return site.status == u"active" && site.liveVersion.has_value();
}

// The account's project names by server project id; the first entry of an
// id wins, named or not. Best effort: any failure gives no names (what
// failed is logged by the request rules).
QCoro::Task<std::map<QString, std::optional<QString>>> serverProjectNames(QString accountID)
{
    // Filled after the whole answer has been decoded, so a failed request or an unreadable answer
    // leaves it empty, not half filled.
    std::map<QString, std::optional<QString>> names;
    try {
        VoskAPI::Request request = siteRequest(QByteArrayLiteral("GET"), QStringLiteral("projects"), accountID);
        const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
        const std::vector<ServerProject> projects = VoskAPI::routeAnswer<std::vector<ServerProject>>(
            response, QStringLiteral("GET"), QStringLiteral("projects"), &ServerProject::decodeList);
        for (const ServerProject& project : projects)
            names.emplace(project.id, project.name);
    } catch (const std::exception&) {
        // Rows without names.
    }
    co_return names;
}

std::vector<AccountSiteRow> listedRows(const std::vector<AccountSite>& sites,
                                       const std::map<QString, std::optional<QString>>& names,
                                       const QString& accountID)
{
    // This loop and the one that builds the rows must apply the same test: a site shown there but
    // not looked up here would appear without its local projects.
    QStringList projectIDs;
    for (const AccountSite& site : sites) {
        if (isListed(site))
            projectIDs.append(site.projectId);
    }
    // One scan of the local publish state serves every row.
    const std::map<QString, QStringList> localProjects
        = PublishProjectStore::localProjectsByServerProject(projectIDs, accountID);
    std::vector<AccountSiteRow> rows;
    for (const AccountSite& site : sites) {
        if (!isListed(site))
            continue;
        const auto name = names.find(site.projectId);
        const auto local = localProjects.find(site.projectId);
        rows.push_back({site, name == names.end() ? std::nullopt : name->second,
                        local == localProjects.end() ? QStringList() : local->second});
    }
    return rows;
}

} // namespace

QCoro::Task<std::vector<AccountSiteRow>> fetchListing()
{
    const QString accountID = pinnedAccount(std::nullopt);
    const QString path = QStringLiteral("sites");
    VoskAPI::Request request = siteRequest(QByteArrayLiteral("GET"), path, accountID);
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    const Listing listing = VoskAPI::routeAnswer<Listing>(response, QStringLiteral("GET"), path, &Listing::decode);
    // Asked for after the site listing has been decoded, so a failure there sends no second
    // request.
    const std::map<QString, std::optional<QString>> names = co_await serverProjectNames(accountID);
    co_return listedRows(listing.sites, names, accountID);
}

QCoro::Task<std::optional<duzudevi::Date>> fetchVersionTimes(QString projectID, qint64 version)
{
    const QString account = pinnedAccount(std::nullopt);
    const QString path = PublishRoutes::version(projectID, version);
    VoskAPI::Request request = siteRequest(QByteArrayLiteral("GET"), path, account);
    const duzudevi::HttpResponse response = co_await VoskAPI::accountPinnedRequest(std::move(request));
    const VersionTimes times
        = VoskAPI::routeAnswer<VersionTimes>(response, QStringLiteral("GET"), path, &VersionTimes::decode);
    if (!times.buildStartedAt)
        co_return std::nullopt;
    co_return parseTimestamp(*times.buildStartedAt);
}

std::optional<duzudevi::Date> parseTimestamp(const QString& text)
{
    const std::optional<QDateTime> moment = duzudevi::parseInternetDateTime(timestampWithoutFraction(text));
    if (!moment)
        return std::nullopt;
    return duzudevi::Date::fromDateTime(*moment);
}

void sortKeys(std::vector<AccountSiteKey>& keys)
{
    // The names "a", "Z", "B" come out as "B", "Z", "a". The sort is stable, so names with equal
    // composed forms keep the order they came in. Composing serves the comparison alone; the
    // stored names stay as the backend sent them.
    std::stable_sort(keys.begin(), keys.end(), [](const AccountSiteKey& left, const AccountSiteKey& right) {
        return inPlainStringOrder(composedKeyName(left.name), composedKeyName(right.name));
    });
}

} // namespace vosk::AccountSites
