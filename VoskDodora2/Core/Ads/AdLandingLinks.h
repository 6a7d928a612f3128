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
        // Goes to the system (the person's browser, mail, phone or messages).
        handOff,
        // Goes to another program once the person agrees.
        ask,
        // Goes nowhere.
        refuse,
    };

    // What set a navigation off.
    enum class Initiator {
        // The person's click on the page.
        person,
        // The ad's click, through its redirects (the server's or the page
        // script's) before a first page has shown.
        adClick,
        // The page on its own.
        page,
    };

    // Whether an address the app opens belongs in the ad browser: https on
    // the click domain or one of its subdomains, in any letter case.
    bool opensInAdBrowser(const QUrl& url) const;
    // Whether the address's host is the click domain or one of its subdomains.
    bool isOnClickDomain(const QUrl& url) const;
    // Web pages load. The store's pages and mail, phone and message links
    // leave for the system on the person's click or the ad's: their programs
    // only fill in a draft or a number and wait. A link of any other program
    // acts on arrival (a meeting app joins the call), so it leaves only on
    // the person's click and once the person agrees. What the page chose by
    // itself goes nowhere; nor do files, script text, app intents and this
    // app's own links.
    Navigation navigation(const QUrl& url, Initiator initiator) const;
    // The page's host without one leading "www."; empty without a host.
    static QString title(const QUrl& url);
};

} // namespace vosk
