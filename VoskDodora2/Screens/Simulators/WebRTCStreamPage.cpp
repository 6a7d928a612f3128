/*
 * Keeps the engine on one address: navigation is accepted only in the main frame and only to the
 * bundled page, new windows get null, and feature and file access requests are turned down as they
 * arrive.
 */
#include "Screens/Simulators/WebRTCStreamPage.h"

#include "Views/Bridges/EngineProfileShare.h"

#include <QWebEngineFileSystemAccessRequest>

namespace vosk {

WebRTCStreamPage::WebRTCStreamPage(QWebEngineProfile* profile, QUrl bundledPage, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_bundledPage(std::move(bundledPage))
{
    EngineProfileShare::answerProxyFor(*this);
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) { setFeaturePermission(origin, feature, PermissionDeniedByUser); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

bool WebRTCStreamPage::showsBundledPage() const
{
    // The fragment is dropped from the shown address alone, so page.html#part equals a stored
    // page.html. The bundled address must therefore carry no fragment itself.
    return url().adjusted(QUrl::RemoveFragment) == m_bundledPage;
}

bool WebRTCStreamPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    return isMainFrame && url.adjusted(QUrl::RemoveFragment) == m_bundledPage;
}

QWebEnginePage* WebRTCStreamPage::createWindow(WebWindowType)
{
    return nullptr;
}

void WebRTCStreamPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&)
{
}

} // namespace vosk
