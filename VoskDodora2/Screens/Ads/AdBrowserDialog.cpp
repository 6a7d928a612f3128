/*
 * Shows an ad's landing page and rules on where each navigation may lead. The page passes
 * navigations to acceptNavigation, which takes a verdict from the link rules: load here, hand to
 * the system, ask the person, or refuse. m_followsTheClick joins the parts: while it is true,
 * navigations count as the ad click's own and one that does not load closes the dialog.
 * endClickRedirects lowers it when the first load ends and narrows the engine's policy. Loaded
 * addresses also settle the landing host, which decides whether the pixel scripts are installed.
 */
#include "Screens/Ads/AdBrowserDialog.h"

#include "Screens/Ads/AdBrowserPage.h"
#include "Screens/Ads/AdPixelScripts.h"
#include "Screens/Ads/OtherAppQuestion.h"

#include "Configuration/Vidiv.h"
#include "Core/Application/AppDirectories.h"
#include "Views/Bridges/EngineProfileShare.h"
#include "Views/Bridges/WebEngineFirstProfile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace vosk {

namespace {

// The engine's own refusal (net::ERR_UNSAFE_REDIRECT) of a redirect to a file, data or script address.
constexpr int unsafeRedirectError = -311;

// The address stays out of the log: an ad page chose it.
void logRefusal(const QString& key, const QString& value)
{
    duzudevi::Vidiv::log(duzudevi::VidivLogLevel::warning, QStringLiteral("An ad page's way out of the web was refused"),
                         {{QStringLiteral("action"), QStringLiteral("ad_browser_navigation")}, {key, value}});
}

QWebEngineProfile* makeAdsProfile()
{
    WebEngineFirstProfile::prepare();
    // Named, so its storage persists; a profile of its own, so an ad
    // network's scripts never share a cookie with the person's browsing.
    auto* profile = new QWebEngineProfile(QStringLiteral("Ads"), QCoreApplication::instance());
    const QString folder = AppDirectories::applicationSupport() + QStringLiteral("/AdBrowser");
    QDir().mkpath(folder);
    profile->setPersistentStoragePath(folder + QStringLiteral("/Storage"));
    profile->setCachePath(folder + QStringLiteral("/Cache"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    // Each download is cancelled as it is requested, so an ad page saves no file through this
    // profile.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return profile;
}

} // namespace

QWebEngineProfile* AdBrowserDialog::adsProfile()
{
    // Built once, so two profiles never share the storage folder. Its parent is the application
    // object, which must exist by the first call.
    static QWebEngineProfile* const profile = makeAdsProfile();
    return profile;
}

AdBrowserDialog::AdBrowserDialog(const QUrl& url, AdLandingLinks links, QWebEngineProfile* profile,
                                 OpenExternally openExternally, QWidget* parent)
    : QDialog(parent)
    , m_url(url)
    , m_links(std::move(links))
    , m_openExternally(std::move(openExternally))
{
    // Closing deletes the dialog, so code that keeps a pointer to it needs a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(AdLandingLinks::title(url));
    resize(760, 640);

    m_page = new AdBrowserPage(profile, [this](const QUrl& target, bool clicked) {
        return acceptNavigation(target, clicked);
    }, this);
    // The engine asks about a way out of the web only when the person's
    // gesture made it; until the first page has loaded, the ad's click
    // stands for that gesture, and the rules decide what it may open.
    m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &AdBrowserDialog::endClickRedirects);
    m_view = new QWebEngineView(this);
    m_view->setPage(m_page);
    // An empty address is passed over, which keeps the last title instead of blanking it.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& shown) {
        if (!shown.isEmpty())
            setWindowTitle(AdLandingLinks::title(shown));
    });

    auto* toolbar = new QToolBar(this);
    toolbar->addAction(tr("Close"), this, &QDialog::reject);
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    m_openInBrowser = toolbar->addAction(tr("Open in Browser"), this, &AdBrowserDialog::openInBrowser);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(m_view, 1);

    // Comes last, when the navigation callback, the policy and the signals are in place. The
    // lambda copies the page pointer and the address, since it may run after the constructor has
    // returned.
    EngineProfileShare::whenAnswered(*m_page, [page = m_page, url] { page->load(url); });
}

bool AdBrowserDialog::acceptNavigation(const QUrl& url, bool clickedByThePerson)
{
    switch (m_links.navigation(url, initiator(clickedByThePerson))) {
    case AdLandingLinks::Navigation::load:
        // Done before the navigation is allowed, so the script collection already suits the site
        // when its page loads.
        followLandingSite(url);
        return true;
    case AdLandingLinks::Navigation::handOff:
        m_openExternally(url);
        break;
    case AdLandingLinks::Navigation::ask:
        askBeforeOpening(url);
        break;
    case AdLandingLinks::Navigation::refuse:
        logRefusal(QStringLiteral("scheme"), url.scheme().toLower());
        break;
    }
    // Reached by each verdict except load. Once a first page has loaded, it does nothing and the
    // page shown stays.
    closeIfNothingShown();
    return false;
}

QMessageBox* AdBrowserDialog::otherAppQuestion() const
{
    // An answered box lingers hidden until its deletion comes round.
    return m_otherAppQuestion && m_otherAppQuestion->isVisible() ? m_otherAppQuestion.data() : nullptr;
}

AdLandingLinks::Initiator AdBrowserDialog::initiator(bool clickedByThePerson) const
{
    // Outranks the argument: during the redirects, even a navigation reported as clicked is judged
    // as the ad click's.
    if (m_followsTheClick)
        return AdLandingLinks::Initiator::adClick;
    return clickedByThePerson ? AdLandingLinks::Initiator::person : AdLandingLinks::Initiator::page;
}

void AdBrowserDialog::askBeforeOpening(const QUrl& url)
{
    // One question at a time: a click's script may navigate more than once.
    if (otherAppQuestion()) {
        // The question already open keeps its own address; the later navigation is dropped and
        // only its scheme is logged.
        logRefusal(QStringLiteral("scheme"), url.scheme().toLower());
        return;
    }
    m_otherAppQuestion = OtherAppQuestion::ask(this, url, [this, url] { m_openExternally(url); });
}

void AdBrowserDialog::endClickRedirects(const QWebEngineLoadingInfo& loading)
{
    // Later loads stop here, so the phase ends just once, with the first load that finishes, stops
    // or fails.
    if (!m_followsTheClick || loading.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    if (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus && loading.errorCode() == unsafeRedirectError) {
        logRefusal(QStringLiteral("error"), QStringLiteral("unsafe_redirect"));
        // Must run before the flag is lowered below, because closeIfNothingShown acts only while
        // it is true. Other load failures skip this and leave the dialog open.
        closeIfNothingShown();
    }
    m_followsTheClick = false;
    // From now on the engine itself blocks addresses of unknown schemes that no gesture of the
    // person started.
    m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
}

void AdBrowserDialog::closeIfNothingShown()
{
    // Queued because this can run inside the engine's navigation callback, where closing at once
    // would pull the dialog from under its caller. Qt drops the queued call if the dialog is
    // destroyed first.
    if (m_followsTheClick)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void AdBrowserDialog::followLandingSite(const QUrl& url)
{
    // The landing host is set once. If the click domain leads to site A, A becomes the landing
    // host and gets the scripts; moving on to site B removes them, and returning to A inserts them
    // again, while the host stays A.
    const QString host = url.host().toLower();
    if (m_landingHost.isEmpty() && !host.isEmpty() && !m_links.isOnClickDomain(url))
        m_landingHost = host;
    QWebEngineScriptCollection& scripts = m_page->scripts();
    // The whole host must match, so a subdomain of the landing site counts as another site.
    const bool onLandingSite = !m_landingHost.isEmpty() && host == m_landingHost;
    const QList<QWebEngineScript> pixel = AdPixelScripts::of(m_links.pixelScript);
    for (const QWebEngineScript& script : pixel) {
        // Looked up by name, so a second page on the landing site does not insert a script twice.
        // The list is a copy, which allows removal from the collection while looping over it.
        const QList<QWebEngineScript> present = scripts.find(script.name());
        if (onLandingSite && present.isEmpty())
            scripts.insert(script);
        else if (!onLandingSite)
            for (const QWebEngineScript& old : present)
                scripts.remove(old);
    }
}

void AdBrowserDialog::openInBrowser()
{
    // Redirects and links may have led away from the ad's address, so the page shown is preferred;
    // the original serves while the view has no address yet.
    const QUrl current = m_page->url();
    m_openExternally(current.isEmpty() ? m_url : current);
}

} // namespace vosk
