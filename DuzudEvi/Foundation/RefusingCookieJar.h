#pragma once

#include <QNetworkCookie>
#include <QNetworkCookieJar>

namespace duzudevi {

// A cookie jar that keeps nothing: no cookie a server sets is stored, and
// none is ever sent.
class RefusingCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override;
    bool insertCookie(const QNetworkCookie& cookie) override;
};

} // namespace duzudevi
