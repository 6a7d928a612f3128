#include "Foundation/HttpAddress.h"

#include <QHostAddress>

namespace duzudevi::HttpAddress {

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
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

} // namespace duzudevi::HttpAddress
