#pragma once

#include "ChatGPTAuth/BrowserOpener.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <functional>

namespace testsupport {

// Stands in for the person's browser: loads the address it is given and
// follows the redirects, as a browser does (from https down to a loopback
// listener's http too), and hands a redirect to another scheme (an app's
// "tarnwick:" link) to the desktop, here the handler a test sets.
class FollowingBrowser {
public:
    static constexpr int maximumRedirects = 10;

    duzudevi::BrowserOpener opener()
    {
        return [this](const QUrl& url) {
            openedURLs.append(url);
            load(url, maximumRedirects);
            return true;
        };
    }

    QList<QUrl> openedURLs;
    QUrl finalURL;
    int finalStatus = 0;
    QByteArray finalPage;
    // Where a redirect to a scheme other than http and https goes.
    std::function<void(const QUrl& link)> openLink;

private:
    void load(const QUrl& url, int redirectsLeft)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = m_network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, [this, reply, redirectsLeft] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QUrl target = reply->url().resolved(QUrl(QString::fromUtf8(reply->rawHeader("Location"))));
            if (status >= 300 && status < 400 && reply->hasRawHeader("Location") && redirectsLeft > 0) {
                follow(target, redirectsLeft - 1);
                return;
            }
            finalURL = reply->url();
            finalStatus = status;
            finalPage = reply->readAll();
        });
    }

    void follow(const QUrl& target, int redirectsLeft)
    {
        if (target.scheme() == u"http" || target.scheme() == u"https") {
            load(target, redirectsLeft);
            return;
        }
        finalURL = target;
        if (openLink)
            openLink(target);
    }

    QNetworkAccessManager m_network;
};

} // namespace testsupport
