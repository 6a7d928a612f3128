#pragma once

#include "FollowingBrowser.h"

#include <QList>
#include <QObject>
#include <QUrl>

namespace vosk::screens {

// Stands in for the person's browser while the application runs in the
// screen tests: a web address the application opens (a sign-in page) is
// loaded here and its redirects followed down to the application's loopback
// listener, as a browser does; nothing is handed to the desktop.
class ScreenBrowser : public QObject {
    Q_OBJECT

public:
    ScreenBrowser();
    ~ScreenBrowser() override;

    ScreenBrowser(const ScreenBrowser&) = delete;
    ScreenBrowser& operator=(const ScreenBrowser&) = delete;

    // What the application opened, in order.
    const QList<QUrl>& openedURLs() const { return m_browser.openedURLs; }

public slots:
    void open(const QUrl& url);

private:
    testsupport::FollowingBrowser m_browser;
    duzudevi::BrowserOpener m_opener = m_browser.opener();
};

} // namespace vosk::screens
