// One page shown in the browser panels of two windows, on the real engine.

#include "Screens/Browser/BrowserLiveHost.h"

#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserPages.h"
#include "Screens/Browser/BrowserWebPage.h"
#include "Screens/Browser/QtWebPageEngine.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"

#include "RunTask.h"

#include <QFrame>
#include <QPointer>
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

// A workspace that takes its column down as it hides with the chat it
// stands in, as a chat's workspace does with its side column: the column is
// still coming down while its browser panel's host goes.
class ColumnDroppedOnHide : public QWidget {
public:
    explicit ColumnDroppedOnHide(QWidget* chat)
        : QWidget(chat)
        , column(new QFrame(this))
        , host(new BrowserLiveHost(column))
    {
        setGeometry(0, 0, 600, 400);
        column->setGeometry(rect());
        host->setGeometry(rect());
    }

    QPointer<QFrame> column;
    BrowserLiveHost* host;

protected:
    void hideEvent(QHideEvent* event) override
    {
        delete column;
        QWidget::hideEvent(event);
    }
};

} // namespace

TEST(BrowserLiveHost, AHostTakenDownAsItsChatHidesLeavesNoPicture)
{
    QtWebPageEngineFactory engines;
    std::unique_ptr<WebPageSession> page = BrowserPages::make(engines, WebPageViewport::desktop, false);
    ASSERT_TRUE(page);
    QWidget window;
    auto* chat = new QWidget(&window);
    chat->setGeometry(0, 0, 600, 400);
    auto* workspace = new ColumnDroppedOnHide(chat);
    window.resize(600, 400);
    window.show();
    workspace->host->setSession(page.get(), QUuid::createUuid());
    ASSERT_TRUE(page->isShownToUser());

    // The person leaves the chat; the window stays.
    chat->hide();

    EXPECT_TRUE(workspace->column.isNull());
    EXPECT_FALSE(page->isShownToUser());
    EXPECT_FALSE(page->handOffPicture()) << "a picture of a view nobody sees";
    page->tearDown();
}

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
