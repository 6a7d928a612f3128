#include "Screens/Ads/AdBrowserPage.h"

#include "Views/Bridges/EngineProfileShare.h"

namespace vosk {

AdBrowserPage::AdBrowserPage(QWebEngineProfile* profile, Decide decide, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_decide(std::move(decide))
{
    EngineProfileShare::answerProxyFor(*this);
}

bool AdBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    return m_decide(url, type == NavigationTypeLinkClicked);
}

QWebEnginePage* AdBrowserPage::createWindow(WebWindowType)
{
    return this;
}

} // namespace vosk
