/*
 * Decides from the URL's text alone where credentials may go, what a log shows and what a query
 * item holds.
 */
#include "Foundation/HttpAddress.h"

#include <QHostAddress>

namespace duzudevi::HttpAddress {

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Parses numeric addresses without a lookup, so another name that resolves to loopback is
    // still refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

bool mayCarryCredentials(const QUrl& url)
{
    if (url.scheme() == u"https")
        return true;
    return url.scheme() == u"http" && isLoopbackHost(url.host());
}

QString forLog(const QUrl& url)
{
    if (url.isEmpty())
        return QStringLiteral("unknown");
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

std::optional<QString> firstQueryValue(const QUrl& url, const QString& name)
{
    // Split before decoding, so an encoded "&" stays inside its value: "a%26b" comes out as "a&b".
    const QStringList items = url.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const qsizetype equals = item.indexOf(u'=');
        const QString itemName = QUrl::fromPercentEncoding(item.left(equals < 0 ? item.size() : equals).toUtf8());
        if (itemName != name)
            continue;
        // The first match decides: "code&code=1" gives none, while "code=" gives an empty string.
        if (equals < 0)
            return std::nullopt;
        return QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
    }
    return std::nullopt;
}

} // namespace duzudevi::HttpAddress
