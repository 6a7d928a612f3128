// The web engine's module: what it installs into the screens' hooks as it
// loads. A program that links these parts in (the tests, the benchmarks)
// installs them at its start instead.
#include "Screens/Ads/AdBrowserDialog.h"
#include "Screens/Ads/AdBrowserOpening.h"
#include "Screens/Browser/BrowserLiveHost.h"
#include "Screens/Browser/LivePageHost.h"
#include "Screens/Browser/QtWebPageEngine.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"
#include "Screens/Simulators/StreamHostView.h"
#include "Screens/Simulators/WebRTCStreamClient.h"
#include "Screens/Simulators/WebRTCStreamClientFactory.h"
#include "Screens/ToolViews/MCPAppView.h"
#include "Screens/ToolViews/MCPAppWebView.h"

namespace vosk {

namespace {

// Only the web engine's clients have a view to place.
QWidget* streamHost(SimulatorStreamClient& client, QWidget* parent)
{
    auto* webClient = qobject_cast<WebRTCStreamClient*>(&client);
    if (!webClient)
        return nullptr;
    auto* host = new StreamHostView(parent);
    host->setClient(webClient);
    return host;
}

void openAdBrowser(const QUrl& url, const AdLandingLinks& links, AdBrowserOpening::OpenExternally openExternally,
                   QWidget* window)
{
    auto* browser = new AdBrowserDialog(url, links, AdBrowserDialog::adsProfile(), std::move(openExternally), window);
    browser->show();
}

MCPAppView* makeMCPAppView(duzudevi::MCPApps::Page page, duzudevi::ToolViewRecord record, QString chatID,
                           MCPAppBridge& bridge, QWidget* parent)
{
    return new MCPAppWebView(std::move(page), std::move(record), std::move(chatID), bridge, parent);
}

// Only stores the makers: as the program starts, no engine class may be
// made yet.
bool installWebEngineParts()
{
    QtWebPageEngineFactory::engines().install([] { return std::make_unique<QtWebPageEngine>(); });
    LivePageHost::makers().install([]() -> LivePageHost* { return new BrowserLiveHost; });
    AdBrowserOpening::openers().install(openAdBrowser);
    WebRTCStreamClientFactory::clients().install([] { return std::make_unique<WebRTCStreamClient>(); });
    WebRTCStreamClientFactory::hosts().install(streamHost);
    MCPAppView::makers().install(makeMCPAppView);
    return true;
}

[[maybe_unused]] const bool webEnginePartsInstalled = installWebEngineParts();

} // namespace

} // namespace vosk
