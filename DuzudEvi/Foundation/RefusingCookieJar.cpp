/*
 * Answers each lookup with an empty list and turns down every offered cookie, without calling the
 * base jar's storage.
 */
#include "Foundation/RefusingCookieJar.h"

namespace duzudevi {

QList<QNetworkCookie> RefusingCookieJar::cookiesForUrl(const QUrl&) const
{
    return {};
}

bool RefusingCookieJar::setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&)
{
    return false;
}

bool RefusingCookieJar::insertCookie(const QNetworkCookie&)
{
    return false;
}

} // namespace duzudevi
