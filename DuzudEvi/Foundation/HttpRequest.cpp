/*
 * Turns the request's settings into the form Qt sends. sentTo makes a copy aimed at a looked-up
 * address and keeps the host's name in serverName; networkRequest then uses that name for the
 * certificate check and the Host header.
 */
#include "Foundation/HttpRequest.h"

namespace duzudevi {

namespace {

// The Host header names the port only where the URL does.
QByteArray hostHeader(const QString& serverName, const QUrl& url)
{
    const QByteArray name = QUrl::toAce(serverName);
    return url.port() < 0 ? name : name + ':' + QByteArray::number(url.port());
}

} // namespace

HttpRequest HttpRequest::sentTo(const QHostAddress& address) const
{
    HttpRequest sent = *this;
    const QString host = url.host(QUrl::FullyEncoded);
    // A host that is already an IP address has no name to keep, so the copy goes out unchanged.
    if (QHostAddress(host).isNull()) {
        sent.url.setHost(address.toString());
        sent.serverName = host;
    }
    return sent;
}

QNetworkRequest HttpRequest::networkRequest() const
{
    QNetworkRequest request(url);
    // With a redirect rule Qt must hand back the 3xx answer, or HttpExchange could not check the
    // target's addresses before connecting.
    const bool qtFollows = followsRedirects && !redirectRule;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         qtFollows ? QNetworkRequest::SameOriginRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!usesCookies) {
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    if (serverName) {
        request.setPeerVerifyName(QString::fromLatin1(QUrl::toAce(*serverName)));
        // Set after the caller's headers, since setRawHeader replaces a field of the same name:
        // this Host wins over one in the list.
        request.setRawHeader("Host", hostHeader(*serverName, url));
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    }
    return request;
}

} // namespace duzudevi
