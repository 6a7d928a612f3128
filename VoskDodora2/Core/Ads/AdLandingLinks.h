#pragma once

#include <QString>
#include <QUrl>

namespace vosk {

// Where the ad network's pages may lead, and what of it leaves the app.
struct AdLandingLinks {
    // The ad network's click domain; its https addresses open in the ad
    // browser. Empty in a build that names none: nothing is taken.
    QString clickDomain;
    // The store's web host, whose pages go to the system's browser.
    QString appStoreHost = QStringLiteral("apps.apple.com");
    // The ad network's pixel script, loaded on landing sites; none when the
    // build names none.
    QUrl pixelScript;

    // The values this build was configured with (build settings).
    static AdLandingLinks fromBuild();
    // The process's links: the build's unless a test put others in place.
    // Main thread.
    static const AdLandingLinks& configured();
    static void setConfigured(AdLandingLinks links);

    // Whether any address is taken at all.
    bool isOn() const { return !clickDomain.trimmed().isEmpty(); }

    enum class Navigation {
        // Loads in the ad browser.
        load,
        // Goes to the system (the person's browser, mail, phone or other app).
        handOff,
        // Goes nowhere.
        refuse,
    };

    // Whether an address the app opens belongs in the ad browser: https on
    // the click domain or one of its subdomains, in any letter case.
    bool opensInAdBrowser(const QUrl& url) const;
    // Whether the address's host is the click domain or one of its subdomains.
    bool isOnClickDomain(const QUrl& url) const;
    // Web pages load; the store's pages and the links of the person's other
    // programs (mail, telephone, a meeting app) leave for the system only
    // when the person clicked them, since otherwise the page, not the
    // person, chose them; files, script text, app intents and this app's
    // own links are always refused.
    Navigation navigation(const QUrl& url, bool clickedByThePerson) const;
    // The page's host without one leading "www."; empty without a host.
    static QString title(const QUrl& url);
};

} // namespace vosk
