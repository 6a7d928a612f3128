#pragma once

#include "Core/Ads/AdLandingLinks.h"
#include "Screens/Ads/AdBrowserOpening.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAction;
class QMessageBox;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

namespace vosk {

class AdBrowserPage;

// The page an ad click leads to, kept inside the app: a web view with Close
// and "Open in Browser". The ad network's pixel scripts run only on the
// landing site, the first site past the click domain; links that leave the
// web go to the system only when the person clicked them, and to a program
// other than mail, phone or messages only once the person agrees. Closes
// itself when the ad's click, by its redirects, leaves the web before a first
// page has loaded. GUI thread.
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
    // The open question whether another program may open the address the person clicked; none unless asked.
    QMessageBox* otherAppQuestion() const;

private:
    bool acceptNavigation(const QUrl& url, bool clickedByThePerson);
    AdLandingLinks::Initiator initiator(bool clickedByThePerson) const;
    void askBeforeOpening(const QUrl& url);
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
    QPointer<QMessageBox> m_otherAppQuestion;
    // Until the first page has loaded, every navigation is one of the ad
    // click's redirects, by the server or by the page's script: the ad
    // network, not the person on the page, chose where it leads.
    bool m_followsTheClick = true;
};

} // namespace vosk
