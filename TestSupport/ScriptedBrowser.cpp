/*
 * Each load is a chain of asynchronous GET requests: the opener records a page and starts one, and
 * every finished reply either requests the next redirect or ends the chain and raises
 * m_finishedLoads. Nothing here blocks, so the counters move only while the browser's thread runs
 * its event loop.
 */
#include "ScriptedBrowser.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace testsupport {

namespace {

constexpr int maximumRedirects = 10;

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == u"http" || url.scheme() == u"https";
}

} // namespace

ScriptedBrowser::ScriptedBrowser(QObject* parent)
    : QObject(parent)
{
}

duzudevi::BrowserOpener ScriptedBrowser::opener()
{
    return [this](const QUrl& page) {
        if (!m_opens)
            return false;
        m_openedPages.append(page);
        if (m_loadsPages)
            load(page);
        return true;
    };
}

void ScriptedBrowser::load(const QUrl& page)
{
    follow(page, maximumRedirects);
}

void ScriptedBrowser::follow(const QUrl& url, int redirectsLeft)
{
    QNetworkRequest request(url);
    // Qt would otherwise follow redirects itself, and one to an application's scheme would never
    // reach the link handler.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, redirectsLeft] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        // A request that got no HTTP answer has status 0 and ends here too.
        if (status / 100 != 3 || location.isEmpty()) {
            m_lastPageStatus = status;
            ++m_finishedLoads;
            return;
        }
        const QUrl next = reply->url().resolved(QUrl::fromEncoded(location));
        if (isWebAddress(next)) {
            // Ten redirects are followed; an eleventh ends the load and leaves m_lastPageStatus as
            // it was.
            if (redirectsLeft > 0)
                follow(next, redirectsLeft - 1);
            else
                ++m_finishedLoads;
            return;
        }
        m_handedLinks.append(next);
        ++m_finishedLoads;
        if (m_linkHandler)
            m_linkHandler(next);
    });
}

} // namespace testsupport
