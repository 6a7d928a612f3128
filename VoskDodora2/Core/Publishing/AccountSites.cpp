#include "Core/Publishing/AccountSites.h"

#include "Core/Publishing/AccountSiteReplies.h"
#include "Core/Publishing/AccountSiteRequest.h"
#include "Foundation/InternetDateTime.h"


#include <algorithm>

namespace vosk::AccountSites {

namespace {

// The text without its first "." and the digits right after it.
QString timestampWithoutFraction(const QString& text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return text;
    qsizetype end = dot + 1;
    while (end < text.size() && text.at(end).isNumber())
        ++end;
    return text.left(dot) + text.mid(end);
}

// UTF-8 bytes order as code points do, which UTF-16 units do not above U+FFFF.
QByteArray keyOrderBytes(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C).toUtf8();
}

} // namespace

QCoro::Task<std::optional<duzudevi::Date>> fetchVersionTimes(QString projectID, qint64 version)
{
    const QString account = pinnedAccount(std::nullopt);
    const QString path = projectPath(projectID) + QStringLiteral("/versions/") + QString::number(version);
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
    std::stable_sort(keys.begin(), keys.end(), [](const AccountSiteKey& left, const AccountSiteKey& right) {
        return keyOrderBytes(left.name) < keyOrderBytes(right.name);
    });
}

} // namespace vosk::AccountSites
