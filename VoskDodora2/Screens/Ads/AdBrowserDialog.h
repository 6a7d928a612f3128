#pragma once

#include "Core/Ads/AdLandingLinks.h"
#include "Screens/Ads/AdBrowserOpening.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QAction;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace vosk {

class AdBrowserPage;

// The page an ad click leads to, kept inside the app: a web view with Close
// and "Open in Browser". The ad network's pixel scripts run only on the
// landing site, the first site past the click domain; links that leave the
// web go to the system only when the person clicked them. Closes itself
// when the ad's click, by its redirects, leaves the web before a first page
// has loaded. GUI thread.
class AdBrowserDialog : public QDialog {
    Q_OBJECT

public:
    using OpenExternally = AdBrowserOpening::OpenExternally;

    AdBrowserDialog(const QUrl& url, AdLandingLinks links, QWebEngineProfile* profile, OpenExternally openExternally,
                    QWidget* parent = nullptr);

    // The ad pages' own profile, made on first use: cookies and storage
    // persist in the app's folder, apart from the in-app browser's.
    static QWebEngineProfile* adsProfile();

    const QUrl& url() const { return m_url; }
    QWebEngineView* view() const { return m_view; }
    QAction* openInBrowserAction() const { return m_openInBrowser; }
    // The landing site's host once the first page past the click domain came; empty before.
    const QString& landingHost() const { return m_landingHost; }

private:
    bool acceptNavigation(const QUrl& url, bool clickedByThePerson);
    void followLandingSite(const QUrl& url);
    void endClickRedirects(const QWebEngineLoadingInfo& loading);
    void closeIfNothingShown();
    void openInBrowser();

    const QUrl m_url;
    const AdLandingLinks m_links;
    const OpenExternally m_openExternally;
    AdBrowserPage* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
    QAction* m_openInBrowser = nullptr;
    QString m_landingHost;
    // Until the first page has loaded, every navigation is one of the ad
    // click's redirects, by the server or by the page's script: the person's
    // click chose where it leads.
    bool m_followsTheClick = true;
};

} // namespace vosk
