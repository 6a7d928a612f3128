/*
 * Builds page sessions from an engine factory and a placement, and gives that one recipe to both
 * the chats' registry and the captures. Installing it also ties the registry's pages to the
 * application's quit signal.
 */
#include "Screens/Browser/BrowserPages.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageCapture.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Browser/WebViewPlacement.h"
#include "Foundation/BootClock.h"
#include "Foundation/CancellableSleep.h"
#include "Screens/Browser/ApplicationWindowStates.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"

#include <QCoreApplication>

namespace vosk::BrowserPages {

std::unique_ptr<WebPageSession> make(WebPageEngineFactory& engines, WebPageViewport viewport, bool landscape)
{
    std::unique_ptr<WebPageEngine> engine = engines.makeEngine();
    if (!engine)
        return nullptr;
    auto page = std::make_unique<WebPageSession>(std::move(engine), viewport, landscape);
    // The placement takes a reference to the page it is then handed to, so the page has to exist
    // first.
    page->setPlacement(std::make_unique<WebViewPlacement>(*page, ApplicationWindowStates::shared(),
                                                          duzudevi::BootClock::now, duzudevi::sleepFor));
    return page;
}

void install()
{
    // The maker refers to this factory and is kept after the call returns; static storage keeps it
    // alive for that.
    static QtWebPageEngineFactory engines;
    const auto maker = [](WebPageViewport viewport, bool landscape) { return make(engines, viewport, landscape); };
    BrowserSessions::shared().setSessionMaker(maker);
    WebPageCapture::shared().setSessionMaker(maker);
    // The application object has to exist before this runs, since the connection is made on it.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
        for (const QString& chatKey : BrowserSessions::shared().chatKeys())
            BrowserSessions::shared().endSession(chatKey);
    });
}

} // namespace vosk::BrowserPages
