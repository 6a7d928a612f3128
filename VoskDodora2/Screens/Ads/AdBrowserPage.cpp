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
    // A server's redirect carries on the navigation it answers: one that the
    // person's click began stays the person's.
    if (type != NavigationTypeRedirect)
        m_isClickedNavigation = type == NavigationTypeLinkClicked;
    return m_decide(url, m_isClickedNavigation);
}

QWebEnginePage* AdBrowserPage::createWindow(WebWindowType)
{
    return this;
}

} // namespace vosk
