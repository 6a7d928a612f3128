#pragma once

#include <QString>
#include <QUrl>

namespace vosk {

// Where the ad network's pages may lead, and what of it leaves the app.
struct AdLandingLinks {
    // The ad network's click domain; its https addresses open in the ad
    // browser. Empty in a build without an ad network: nothing is taken.
    QString clickDomain;
    // The store's web host, whose pages go to the system's browser.
    QString appStoreHost = QStringLiteral("apps.apple.com");
    // The ad network's pixel script, loaded on landing sites; none without an ad network.
    QUrl pixelScript;

    enum class Navigation {
        // Loads in the ad browser.
        load,
        // Goes to the system (the person's browser, mail or phone app).
        handOff,
        // Goes nowhere.
        refuse,
    };

    // Whether an address the app opens belongs in the ad browser: https on
    // the click domain or one of its subdomains, in any letter case.
    bool opensInAdBrowser(const QUrl& url) const;
    // Whether the address's host is the click domain or one of its subdomains.
    bool isOnClickDomain(const QUrl& url) const;
    // Web pages load; the store's pages, mail and telephone links leave
    // for the system only when the person clicked them; every other
    // scheme (files, this app's own links, unknown ones) is refused, since
    // the page, not the person, chose it.
    Navigation navigation(const QUrl& url, bool clickedByThePerson) const;
    // The page's host without one leading "www."; empty without a host.
    static QString title(const QUrl& url);
};

} // namespace vosk
