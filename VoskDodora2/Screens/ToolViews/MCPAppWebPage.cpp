/*
 * Decides which navigations of a tool view's engine page go ahead: acceptNavigationRequest leaves
 * the answer to allows, and createWindow gives no page for a new window.
 */
#include "Screens/ToolViews/MCPAppWebPage.h"

#include "Screens/ToolViews/MCPAppSchemeHandler.h"
#include "Views/Bridges/EngineProfileShare.h"

namespace vosk {

MCPAppWebPage::MCPAppWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
    EngineProfileShare::answerProxyFor(*this);
}

bool MCPAppWebPage::allows(const QUrl& address, bool isMainFrame)
{
    if (address.scheme() == QLatin1String(MCPAppSchemeHandler::scheme)) {
        const QString host = address.host();
        // Host "view" passes in a subframe but not in the main frame, and "host" the reverse, so
        // neither page can take the other's place.
        return isMainFrame ? host == QLatin1String("host") : host == QLatin1String("view");
    }
    const QString text = address.toString();
    return !isMainFrame && (text == QLatin1String("about:blank") || text == QLatin1String("about:srcdoc"));
}

bool MCPAppWebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    return allows(url, isMainFrame);
}

QWebEnginePage* MCPAppWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

} // namespace vosk
