#pragma once

#include "ChatGPTAuth/BrowserOpener.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace testsupport {

// Stands in for the person's browser: loads the address it is given and
// follows the redirects, as a browser does, down to a loopback listener.
class FollowingBrowser {
public:
    duzudevi::BrowserOpener opener()
    {
        return [this](const QUrl& url) {
            openedURLs.append(url);
            QNetworkReply* reply = m_network.get(QNetworkRequest(url));
            QObject::connect(reply, &QNetworkReply::finished, [this, reply] {
                finalURL = reply->url();
                finalStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                finalPage = reply->readAll();
                reply->deleteLater();
            });
            return true;
        };
    }

    QList<QUrl> openedURLs;
    QUrl finalURL;
    int finalStatus = 0;
    QByteArray finalPage;

private:
    QNetworkAccessManager m_network;
};

} // namespace testsupport
