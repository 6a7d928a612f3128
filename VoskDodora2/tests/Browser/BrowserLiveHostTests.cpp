// One page shown in the browser panels of two windows, on the real engine.

#include "Screens/Browser/BrowserLiveHost.h"

#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserPages.h"
#include "Screens/Browser/BrowserWebPage.h"
#include "Screens/Browser/QtWebPageEngine.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"

#include "RunTask.h"

#include <QVBoxLayout>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// A window with a browser panel that fills it.
struct PanelWindow {
    PanelWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        host = new BrowserLiveHost(&window);
        layout->addWidget(host);
        window.resize(900, 640);
        window.show();
    }

    QWebEngineView* view() const { return host->findChild<QWebEngineView*>(); }

    QWidget window;
    BrowserLiveHost* host;
    QUuid token = QUuid::createUuid();
};

} // namespace

TEST(BrowserLiveHost, ThePageMovesBetweenTwoWindowsPanelsAndLeavesAPictureBehind)
{
    QtWebPageEngineFactory engines;
    std::unique_ptr<WebPageSession> page = BrowserPages::make(engines, WebPageViewport::desktop, false);
    ASSERT_TRUE(page);
    QWebEnginePage* enginePage = static_cast<QtWebPageEngine&>(page->engine()).page();
    PanelWindow first;
    PanelWindow second;

    first.host->setSession(page.get(), first.token);
    ASSERT_TRUE(first.view());
    EXPECT_EQ(QWebEngineView::forPage(enginePage), first.view());
    EXPECT_EQ(page->shownHostToken(), first.token);
    EXPECT_TRUE(page->isShownToUser());
    // The desktop page fills the panel.
    EXPECT_EQ(page->pageSize(), first.host->size());

    second.host->setSession(page.get(), second.token);
    EXPECT_EQ(QWebEngineView::forPage(enginePage), second.view());
    EXPECT_EQ(page->shownHostToken(), second.token);
    ASSERT_TRUE(page->handOffPicture());
    EXPECT_EQ(page->handOffPicture()->size(), first.view()->size() * first.view()->devicePixelRatioF());

    // The same session and token again only re-attaches.
    second.host->setSession(page.get(), second.token);
    EXPECT_EQ(page->shownHostToken(), second.token);

    // Closing the second window brings the page back to the first.
    second.window.hide();
    EXPECT_TRUE(testsupport::waitUntil([&] { return page->shownHostToken() == first.token; }));
    EXPECT_EQ(QWebEngineView::forPage(enginePage), first.view());

    // A panel that shows another chat's page leaves this one.
    std::unique_ptr<WebPageSession> other = BrowserPages::make(engines, WebPageViewport::desktop, false);
    first.host->setSession(other.get(), first.token);
    EXPECT_EQ(other->shownHostToken(), first.token);
    EXPECT_FALSE(page->isShownToUser());
    EXPECT_FALSE(page->shownHostToken());
    page->tearDown();
    other->tearDown();
}
