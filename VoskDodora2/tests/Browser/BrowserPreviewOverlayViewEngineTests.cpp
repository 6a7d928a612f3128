// The browser panel over a page of the real engine, as it goes away and as
// the page comes to it.

#include "Screens/Browser/BrowserPreviewOverlayView.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserLiveHost.h"
#include "Screens/Browser/BrowserPages.h"
#include "Screens/Browser/QtWebPageEngineFactory.h"
#include "Views/Animation/FrameTicker.h"

#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace vosk {
namespace {

// A browser panel with its own host for the page, as a workspace's column
// makes it.
BrowserPreviewOverlayView* makePanel(WebPageSession& session, BrowserAnnotation& annotation, FrameTicker& ticker,
                                     QWidget* parent)
{
    auto* panel = new BrowserPreviewOverlayView(&session, &annotation, false, false, 0, 16, ticker, parent);
    auto* liveHost = new BrowserLiveHost;
    panel->setLiveView(liveHost);
    liveHost->setSession(&session, panel->hostToken());
    panel->setGeometry(parent->rect());
    return panel;
}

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
    BrowserPreviewOverlayView* panel = makePanel(*session, annotation, ticker, &window);
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel->findChild<QWebEngineView*>() != nullptr; }))
        << "the panel does not show the live page";
    ASSERT_TRUE(testsupport::waitUntil([&] { return session->isShownToUser(); }));

    delete panel;

    EXPECT_FALSE(session->isShownToUser());
    EXPECT_TRUE(session->handOffPicture().has_value()) << "the page keeps a picture for its next panel";
}

// A column coming on screen over a page another panel shows: its host's
// show takes the page, and the panel's hand-off card goes while Qt is still
// showing the card's siblings. Deleted there, Qt's walk would reach the
// freed card.
TEST(BrowserPreviewOverlayViewEngine, APanelShownOverAPageShownElsewhereTakesThePageAndDeletesNothingDuringTheShow)
{
    testsupport::LoopbackHttpServer site;
    site.route("GET", "/", [](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
        responder->respond(200, QByteArrayLiteral("<!doctype html><body style='background:#20a060'>Gorse</body>"),
                           {{"Content-Type", "text/html"}});
    });
    QtWebPageEngineFactory engines;
    std::unique_ptr<WebPageSession> session = BrowserPages::make(engines, WebPageViewport::desktop, false);
    ASSERT_TRUE(session);
    BrowserAnnotation annotation;
    FrameTicker ticker;
    QWidget window;
    window.resize(900, 640);
    BrowserPreviewOverlayView* first = makePanel(*session, annotation, ticker, &window);
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return session->shownHostToken() == first->hostToken(); }));
    testsupport::runTask(session->navigation().awaitLoad([&] { session->startLoad(site.url()); }));
    ASSERT_FALSE(session->isBlank());

    auto* column = new QWidget(&window);
    column->setGeometry(window.rect());
    column->hide();
    BrowserPreviewOverlayView* panel = makePanel(*session, annotation, ticker, column);
    ASSERT_EQ(session->shownHostToken(), first->hostToken()) << "a hidden column took the page";
    ASSERT_NE(panel->handOffCard(), nullptr) << "the column does not offer to bring the page here";
    const QPointer<QWidget> card(panel->handOffCard());
    QStringList destroyedInShow;
    {
        QObject watching;
        for (QWidget* part : panel->findChildren<QWidget*>()) {
            QObject::connect(part, &QObject::destroyed, &watching,
                             [&destroyedInShow, name = part->metaObject()->className()] {
                                 destroyedInShow.append(QString::fromLatin1(name));
                             });
        }

        column->show();
    }

    EXPECT_TRUE(destroyedInShow.isEmpty())
        << "deleted while Qt showed them: " << destroyedInShow.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(session->shownHostToken(), panel->hostToken()) << "the page did not come to the shown column";
    EXPECT_EQ(panel->handOffCard(), nullptr);
    EXPECT_EQ(panel->stillPicture(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.isNull()) << "the hand-off card stays after the show";
    auto* view = panel->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible()) << "the column does not show the live page";
    session->tearDown();
}

} // namespace
} // namespace vosk
