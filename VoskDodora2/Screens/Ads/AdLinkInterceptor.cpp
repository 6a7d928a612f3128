#include "Screens/Ads/AdLinkInterceptor.h"

#include "Screens/Ads/AdBrowserOpening.h"

#include <QApplication>
#include <QDesktopServices>
#include <QWidget>

namespace vosk {

namespace {

const QString interceptedScheme = QStringLiteral("https");
// True only while an address goes to the system past the interception.
bool isOpeningExternally = false;

QWidget* applicationActiveWindow()
{
    return QApplication::activeWindow();
}

} // namespace

AdLinkInterceptor::AdLinkInterceptor(AdLandingLinks links, ActiveWindow activeWindow, QObject* parent)
    : QObject(parent)
    , m_links(std::move(links))
    , m_activeWindow(activeWindow ? std::move(activeWindow) : applicationActiveWindow)
{
}

AdLinkInterceptor::~AdLinkInterceptor()
{
    if (m_installed)
        QDesktopServices::unsetUrlHandler(interceptedScheme);
}

void AdLinkInterceptor::install()
{
    QDesktopServices::setUrlHandler(interceptedScheme, this, "open");
    m_installed = true;
}

void AdLinkInterceptor::openExternally(const QUrl& url)
{
    // A call made inside the handler reaches the system directly; this flag
    // lets one made elsewhere pass the handler.
    isOpeningExternally = true;
    QDesktopServices::openUrl(url);
    isOpeningExternally = false;
}

void AdLinkInterceptor::open(const QUrl& url)
{
    QWidget* window = m_activeWindow();
    if (isOpeningExternally || !m_links.opensInAdBrowser(url) || !window
        || !AdBrowserOpening::open(url, m_links, openExternally, window))
        openExternally(url);
}

} // namespace vosk
