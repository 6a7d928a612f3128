#pragma once

#include "ChatGPTAuth/BrowserOpener.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <functional>

namespace testsupport {

// Stands in for the person's browser in sign-in tests. Its opener records
// every page it is asked to open and loads it, following redirects within
// http and https as a browser does; a redirect to any other scheme (an
// application's link, such as "tarnwick://...") goes to the link handler, as
// the desktop would hand it to the application. It can also refuse to open
// anything, or only record.
class ScriptedBrowser : public QObject {
    Q_OBJECT

public:
    using LinkHandler = std::function<void(const QUrl&)>;

    explicit ScriptedBrowser(QObject* parent = nullptr);

    duzudevi::BrowserOpener opener();

    void setLinkHandler(LinkHandler handler) { m_linkHandler = std::move(handler); }
    // False: the opener reports that no browser could open the page.
    void setOpens(bool opens) { m_opens = opens; }
    // False: opened pages are only recorded, not loaded.
    void setLoadsPages(bool loads) { m_loadsPages = loads; }

    // Loads the page as if the person had opened it.
    void load(const QUrl& page);

    const QList<QUrl>& openedPages() const { return m_openedPages; }
    const QList<QUrl>& handedLinks() const { return m_handedLinks; }
    // The status of the last page that did not redirect; 0 before one.
    int lastPageStatus() const { return m_lastPageStatus; }
    // How many loads ended, at a page, at a handed link or in a failure.
    int finishedLoads() const { return m_finishedLoads; }

private:
    void follow(const QUrl& url, int redirectsLeft);

    QNetworkAccessManager m_network;
    LinkHandler m_linkHandler;
    bool m_opens = true;
    bool m_loadsPages = true;
    QList<QUrl> m_openedPages;
    QList<QUrl> m_handedLinks;
    int m_lastPageStatus = 0;
    int m_finishedLoads = 0;
};

} // namespace testsupport
