#include "Core/Ads/AdLandingLinks.h"

#include <QStringList>

namespace vosk {

namespace {

const QStringList webSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("about"), QStringLiteral("blob"),
                             QStringLiteral("data")};
// Never handed to the desktop: files of this computer and of file shares
// (which the file manager would mount), script text, another platform's app
// intents, and this app's own links, which act inside it.
const QStringList refusedSchemes{
    QStringLiteral("file"), QStringLiteral("smb"), QStringLiteral("sftp"), QStringLiteral("ftp"),
    QStringLiteral("nfs"), QStringLiteral("afp"), QStringLiteral("dav"), QStringLiteral("davs"),
    QStringLiteral("javascript"), QStringLiteral("intent"), QStringLiteral("tarnwick")};
// Links whose programs only prepare a message or a call for the person to
// send or place. The store is reached by its web host; no store scheme is
// taken, since no store program of this desktop is known by one.
const QStringList draftingSchemes{QStringLiteral("mailto"), QStringLiteral("tel"), QStringLiteral("sms")};

AdLandingLinks& sharedLinks()
{
    static AdLandingLinks links = AdLandingLinks::fromBuild();
    return links;
}

} // namespace

AdLandingLinks AdLandingLinks::fromBuild()
{
    AdLandingLinks links;
    links.clickDomain = QStringLiteral(TARNWICK_AD_CLICK_DOMAIN).trimmed();
    const QString pixelScript = QStringLiteral(TARNWICK_AD_PIXEL_SCRIPT_URL).trimmed();
    if (!pixelScript.isEmpty())
        links.pixelScript = QUrl(pixelScript, QUrl::StrictMode);
    return links;
}

const AdLandingLinks& AdLandingLinks::configured()
{
    return sharedLinks();
}

void AdLandingLinks::setConfigured(AdLandingLinks links)
{
    sharedLinks() = std::move(links);
}

bool AdLandingLinks::opensInAdBrowser(const QUrl& url) const
{
    return url.scheme().toLower() == QStringLiteral("https") && isOnClickDomain(url);
}

bool AdLandingLinks::isOnClickDomain(const QUrl& url) const
{
    const QString domain = clickDomain.toLower();
    const QString host = url.host().toLower();
    if (domain.isEmpty() || host.isEmpty())
        return false;
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

AdLandingLinks::Navigation AdLandingLinks::navigation(const QUrl& url, Initiator initiator) const
{
    if (url.isEmpty())
        return Navigation::load;
    const QString scheme = url.scheme().toLower();
    const bool isStorePage = webSchemes.contains(scheme) && url.host().toLower() == appStoreHost.toLower();
    if (webSchemes.contains(scheme) && !isStorePage)
        return Navigation::load;
    if (scheme.isEmpty() || refusedSchemes.contains(scheme) || initiator == Initiator::page)
        return Navigation::refuse;
    if (isStorePage || draftingSchemes.contains(scheme))
        return Navigation::handOff;
    return initiator == Initiator::person ? Navigation::ask : Navigation::refuse;
}

QString AdLandingLinks::title(const QUrl& url)
{
    const QString host = url.host();
    return host.startsWith(QStringLiteral("www.")) ? host.mid(4) : host;
}

} // namespace vosk
