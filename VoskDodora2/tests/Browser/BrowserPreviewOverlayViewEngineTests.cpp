// The browser panel over a page of the real engine, as it goes away.

#include "Screens/Browser/BrowserPreviewOverlayView.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserLiveHost.h"
#include "Screens/Browser/BrowserPages.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"
#include "Views/Animation/FrameTicker.h"

#include "RunTask.h"

#include <QWebEngineView>

#include <gtest/gtest.h>

namespace vosk {
namespace {

// The panel's page host hands the page's last picture to the session as it
// goes, after the panel's own parts are gone: the gone panel must not be
// told of it.
TEST(BrowserPreviewOverlayViewEngine, APanelClosedOverItsShownPageLeavesThePagesPictureBehindUnharmed)
{
    QtWebPageEngineFactory engines;
    std::unique_ptr<WebPageSession> session = BrowserPages::make(engines, WebPageViewport::desktop, false);
    ASSERT_TRUE(session);
    BrowserAnnotation annotation;
    FrameTicker ticker;
    QWidget window;
    window.resize(900, 640);
    auto* panel = new BrowserPreviewOverlayView(session.get(), &annotation, false, false, 0, 16, ticker, &window);
    auto* liveHost = new BrowserLiveHost;
    panel->setLiveView(liveHost);
    liveHost->setSession(session.get(), panel->hostToken());
    panel->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel->findChild<QWebEngineView*>() != nullptr; }))
        << "the panel does not show the live page";
    ASSERT_TRUE(testsupport::waitUntil([&] { return session->isShownToUser(); }));

    delete panel;

    EXPECT_FALSE(session->isShownToUser());
    EXPECT_TRUE(session->handOffPicture().has_value()) << "the page keeps a picture for its next panel";
}

} // namespace
} // namespace vosk
