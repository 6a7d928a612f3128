// The browser panel over a session on a fake page engine: its frames,
// the agent's glow on a clock the test moves, what it shows in place of the
// live page, full screen and the start page's tiles.

#include "Screens/Browser/BrowserPreviewOverlayView.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Core/Browser/BrowserBookmarkIcons.h"
#include "Core/Browser/WebPageSession.h"
#include "Screens/Browser/BrowserAnnotationLayer.h"
#include "Screens/Browser/BookmarkTile.h"
#include "Screens/Browser/BrowserHandOffCard.h"
#include "Screens/Browser/BrowserStartPageView.h"
#include "Screens/Browser/BrowserStillPicture.h"
#include "Views/Animation/ReducedMotion.h"

#include "Support/FakeWebPageEngine.h"
#include "Support/ManualAnimationClock.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/SolidPng.h"

#include "TemporaryFolder.h"
#include "ScopedHangGuard.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace std::chrono_literals;
using duzudevi::Date;
using testing::FakeWebPageEngine;

const QUrl examplePage(QStringLiteral("https://example.com/"));
const BrowserBookmark exampleTile{QStringLiteral("Example"), QUrl(QStringLiteral("https://tile.example/"))};

// Holds a session on a fake engine and a 1000 × 728 window for the panel. A test calls show(),
// changes the session, moves m_clock and then reads the panel's state or the drawn pixels. The
// viewport is a constructor argument so that a derived fixture can run the same set-up on a phone
// page.
class BrowserPreviewOverlayViewTest : public ::testing::Test {
protected:
    explicit BrowserPreviewOverlayViewTest(WebPageViewport viewport = WebPageViewport::desktop)
    {
        auto fake = std::make_unique<FakeWebPageEngine>();
        // The session takes over the engine on the next line; this bare pointer stays for reading
        // the recorded loads and is good only as long as m_session lives.
        m_engine = fake.get();
        m_session = std::make_unique<WebPageSession>(std::move(fake), viewport, false);
        // Dates count from m_origin and follow m_clock, so the glow's phase does not depend on
        // when the test runs.
        m_ticker.setClock(m_clock.dates(m_origin));
        m_window.resize(1000, 728);
    }
    // Reduced motion is shared by the whole process. Turning it off here keeps one test's setting
    // from reaching the next, even when the test stopped at a failed assertion.
    ~BrowserPreviewOverlayViewTest() override { ReducedMotion::shared().setOn(false); }

    // The panel belongs to m_window, which is declared after the session, the annotation and the
    // ticker and so is destroyed before them. The panel holds on to all three.
    BrowserPreviewOverlayView& show(bool isFullScreen = false)
    {
        m_panel = new BrowserPreviewOverlayView(m_session.get(), &m_annotation, false, isFullScreen, 0, 16, m_ticker,
                                                &m_window);
        m_panel->setGeometry(m_window.rect());
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        return *m_panel;
    }

    // A start page of the one example tile, whose icon is fresh on disk so
    // that no site is asked.
    BrowserStartPageView* startPage()
    {
        // The file is named after the host of the tile's address, and is written before the view
        // is made so that the icon is there when the view looks for it.
        m_iconCache.writeFile(QStringLiteral("tile.example.png"), testing::solidPng(Qt::blue, 64));
        return new BrowserStartPageView(m_icons, m_ticker, {exampleTile});
    }

    QImage drawn()
    {
        QImage image(m_window.size(), QImage::Format_ARGB32_Premultiplied);
        // A grey ground with no window background drawn over it, so black, coloured and unpainted
        // pixels can be told apart.
        image.fill(QColor(128, 128, 128));
        m_window.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    // Leaves the page held by the agent but not busy: the hold outlasts the action and ends only
    // with setHeldByAgent(false).
    void hold()
    {
        m_session->beginAgentAction(ToolCallContext{});
        m_session->setBusy(false);
    }

    testing::ManualAnimationClock m_clock;
    // Half a pulse past the reference date: the glow breathes at 0.5 here.
    const Date m_origin = Date::fromSecondsSinceReference(2.6 * 1000);
    FrameTicker m_ticker;
    FakeWebPageEngine* m_engine = nullptr;
    std::unique_ptr<WebPageSession> m_session;
    BrowserAnnotation m_annotation;
    testsupport::TemporaryFolder m_iconCache;
    // The icons go by the real time, unlike the ticker, because the icon file is written during
    // the test.
    BrowserBookmarkIcons m_icons{m_iconCache.path(), [] { return QDateTime::currentDateTimeUtc(); }};
    QWidget m_window;
    BrowserPreviewOverlayView* m_panel = nullptr;
};

class PhoneBrowserPreviewOverlayViewTest : public BrowserPreviewOverlayViewTest {
protected:
    PhoneBrowserPreviewOverlayViewTest() : BrowserPreviewOverlayViewTest(WebPageViewport::phone) { }
};

TEST_F(BrowserPreviewOverlayViewTest, ADesktopPageFillsTheRoomLessTheMargins)
{
    auto& panel = show();
    // The margins are 18 at the sides and bottom and 14 at the top: 1000 - 36 = 964 and 728 - 32 =
    // 696.
    EXPECT_EQ(panel.pageStack()->geometry(), QRect(18, 14, 964, 696));
    panel.setFullScreenPresented(true);
    EXPECT_EQ(panel.pageStack()->geometry(), QRect(0, 0, 1000, 728));
}

TEST_F(PhoneBrowserPreviewOverlayViewTest, APhonePageIsScaledDownNeverUpAndTurnedWhenSideways)
{
    auto& panel = show();
    // The phone page is 393 × 852 and its height is the tighter fit: 696 / 852 is about 0.817,
    // which makes it about 321 wide, centred on x = 500.
    const double scale = 696.0 / 852;
    EXPECT_EQ(panel.pageStack()->geometry(), QRectF(500 - 393 * scale / 2, 14, 393 * scale, 696).toRect());

    m_window.resize(2000, 1400);
    // No layout ties the panel to the window, so its geometry is set again by hand. The room is
    // now 1964 × 1368, more than the page needs, and the scale stops at 1.
    m_panel->setGeometry(m_window.rect());
    EXPECT_EQ(panel.pageStack()->size(), QSize(393, 852)) << "kept at its own size in a larger room";

    m_session->setLandscape(true);
    EXPECT_EQ(panel.pageStack()->size(), QSize(393, 852)) << "sideways, turned back upright on screen";
    panel.setFullScreenPresented(true);
    ASSERT_NE(panel.floatingControls(), nullptr);
    // The label names the way the button would turn the page, so a page already sideways offers
    // Portrait.
    EXPECT_EQ(panel.fullScreenActions().at(0).accessibilityLabel, QStringLiteral("Portrait"));
}

TEST_F(BrowserPreviewOverlayViewTest, TheGlowFadesInWhileTheAgentHoldsThePageAndPulsesWithTheFrames)
{
    auto& panel = show();
    EXPECT_FALSE(panel.isGlowTicking());
    EXPECT_EQ(panel.glowVisibility(), 0);
    // In the 14 high margin, 8 above the shell, where the glow is what changes the pixel.
    const QColor untouched = drawn().pixelColor(500, 6);

    hold();
    m_clock.advance(200ms);
    EXPECT_GT(panel.glowVisibility(), 0.2);
    EXPECT_LT(panel.glowVisibility(), 0.8) << "halfway through the fade";
    // 450 ms in all, past the end of the fade, so the visibility must be exactly 1.
    m_clock.advance(250ms);
    EXPECT_EQ(panel.glowVisibility(), 1);
    EXPECT_TRUE(panel.isGlowTicking());
    EXPECT_NE(drawn().pixelColor(500, 6), untouched) << "above the shell";

    // A quarter period on the pulse is at its top.
    m_clock.advance(200ms);
    // The three advances add up to 650 ms, a quarter of the 2.6 s period. m_origin lies 1000 whole
    // periods past the reference date, so the pulse starts at 0.5 there and is at its top now.
    const double seconds = m_ticker.now().secondsSince(m_origin);
    // The phase must come from the ticker's date, not from the moment the hold began.
    EXPECT_NEAR(panel.glowPulse().pulse, AgentGlowPulse::at(m_ticker.now(), false).pulse, 1e-3);
    EXPECT_NEAR(seconds, 0.65, 0.02);
    EXPECT_GT(panel.glowPulse().pulse, 0.99);
}

TEST_F(BrowserPreviewOverlayViewTest, TheReleasedPageFadesTheGlowOutAndStopsItsFrames)
{
    auto& panel = show();
    hold();
    m_clock.advance(500ms);
    ASSERT_EQ(panel.glowVisibility(), 1);
    m_session->setHeldByAgent(false);
    m_clock.advance(200ms);
    EXPECT_GT(panel.glowVisibility(), 0);
    // The pulse's frames stop as soon as the page is released, while the fade still runs on to 0.
    EXPECT_FALSE(panel.isGlowTicking());
    m_clock.advance(250ms);
    EXPECT_EQ(panel.glowVisibility(), 0);
}

TEST_F(BrowserPreviewOverlayViewTest, ReducedMotionHoldsTheGlowSteadyWithoutFrames)
{
    // Set before the panel is made, so the glow never starts to pulse.
    ReducedMotion::shared().setOn(true);
    auto& panel = show();
    hold();
    m_clock.advance(500ms);
    EXPECT_FALSE(panel.isGlowTicking());
    EXPECT_EQ(panel.glowPulse(), AgentGlowPulse::ofPulse(0.6));
    EXPECT_NEAR(panel.glowPulse().outset, 12.4, 1e-9);
}

TEST_F(BrowserPreviewOverlayViewTest, ABlankSessionShowsTheStartPageUntilTheFirstLoadFadesItOut)
{
    auto& panel = show();
    // The local variable hides the fixture's method of the same name, hence the this->.
    BrowserStartPageView* startPage = this->startPage();
    panel.setStartPage(startPage);
    EXPECT_EQ(panel.content(), BrowserPanelContent::startPage);
    EXPECT_TRUE(startPage->isVisibleTo(&m_window));
    EXPECT_EQ(startPage->size(), panel.pageStack()->size());
    EXPECT_EQ(panel.blankness(), 1) << "the shell's fill is clear";
    const QColor blankFill = drawn().pixelColor(500, 400);

    m_session->load(examplePage);
    // The content changes at once; the start page stays visible above it only until its fade is
    // over.
    EXPECT_EQ(panel.content(), BrowserPanelContent::stillPicture);
    m_clock.advance(120ms);
    EXPECT_GT(panel.blankness(), 0);
    EXPECT_LT(panel.blankness(), 1);
    m_clock.advance(200ms);
    EXPECT_EQ(panel.blankness(), 0);
    EXPECT_FALSE(startPage->isVisibleTo(&m_window));
    // The same point as blankFill: the shell's fill, clear under the start page, is back.
    EXPECT_NE(drawn().pixelColor(500, 400), blankFill);
}

TEST_F(BrowserPreviewOverlayViewTest, APageNoHostShowsIsAStillPictureOrASpinner)
{
    auto& panel = show();
    m_session->load(examplePage);
    // Nothing has set a shown host token, so the panel has no live page to show and falls back to
    // a picture.
    ASSERT_NE(panel.stillPicture(), nullptr);
    EXPECT_TRUE(panel.stillPicture()->isWaiting());

    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(0, 160, 0));
    m_session->setLatestFrame(WebPageFrame{frame, QString(), Date::now()});
    EXPECT_FALSE(panel.stillPicture()->isWaiting());
    // The middle of the window, which the fitted picture covers.
    EXPECT_EQ(drawn().pixelColor(500, 364), QColor(0, 160, 0));
    EXPECT_EQ(panel.handOffCard(), nullptr);
}

TEST_F(BrowserPreviewOverlayViewTest, APageShownInAnotherWindowGetsTheHandOffCardThatBringsItHere)
{
    auto& panel = show();
    m_session->load(examplePage);
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(0, 160, 0));
    QImage handOff(1280, 800, QImage::Format_ARGB32_Premultiplied);
    handOff.fill(QColor(0, 0, 160));
    m_session->setLatestFrame(WebPageFrame{frame, QString(), Date::now()});
    // A fresh token differs from the panel's own, so the page counts as shown by some other
    // window.
    m_session->setShownHostToken(QUuid::createUuid());
    m_session->setShownToUser(true);
    ASSERT_NE(panel.handOffCard(), nullptr);
    EXPECT_EQ(panel.stillPicture(), nullptr);
    EXPECT_EQ(panel.handOffCard()->picture().pixelColor(0, 0), QColor(0, 160, 0)) << "the latest frame at first";
    m_session->setHandOffPicture(handOff);
    EXPECT_EQ(panel.handOffCard()->picture().pixelColor(0, 0), QColor(0, 0, 160)) << "the hand-off picture first";

    QSignalSpy raises(&panel, &BrowserPreviewOverlayView::hostRaiseRequested);
    QTest::mouseClick(panel.handOffCard(), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_EQ(raises.count(), 1);
    EXPECT_EQ(raises.at(0).at(0).toUuid(), panel.hostToken());

    // The click only asks for the page, by a signal that carries the panel's token. The test
    // answers it here by making that token the shown host.
    m_session->setShownHostToken(panel.hostToken());
    EXPECT_EQ(panel.content(), BrowserPanelContent::livePage);
    EXPECT_EQ(panel.handOffCard(), nullptr);
    EXPECT_EQ(panel.stillPicture(), nullptr);
}

TEST_F(BrowserPreviewOverlayViewTest, FullScreenHasABlackBackdropNoGlowAndTwoControls)
{
    // Held before the panel is made, so the missing glow below comes from full screen and not from
    // an idle page.
    hold();
    auto& panel = show(true);
    const QImage image = drawn();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_FALSE(panel.isGlowTicking());
    ASSERT_NE(panel.floatingControls(), nullptr);
    const auto actions = panel.fullScreenActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].id, QStringLiteral("rotate"));
    EXPECT_EQ(actions[0].systemImage, QStringLiteral("rotate.right"));
    EXPECT_EQ(actions[0].accessibilityLabel, QStringLiteral("Landscape"));
    EXPECT_EQ(actions[1].id, QStringLiteral("exit"));
    EXPECT_EQ(actions[1].title, QStringLiteral("Exit Full Screen"));
    EXPECT_EQ(actions[1].accessibilityLabel, QStringLiteral("Exit full screen"));
}

TEST_F(BrowserPreviewOverlayViewTest, RotateTurnsTheStageAndExitLeavesFullScreen)
{
    auto& panel = show(true);
    panel.fullScreenActions().at(0).perform();
    EXPECT_TRUE(m_session->isStageTurned());
    EXPECT_EQ(panel.fullScreenActions().at(0).accessibilityLabel, QStringLiteral("Portrait"));
    EXPECT_EQ(panel.pageStack()->size(), QSize(1000, 728)) << "the turned room, shown upright";

    QSignalSpy changes(&panel, &BrowserPreviewOverlayView::fullScreenPresentedChanged);
    panel.fullScreenActions().at(1).perform();
    // wait() counts only signals that come after it starts, so this relies on the exit running
    // through the event loop and not inside perform().
    ASSERT_TRUE(changes.wait(testsupport::hangLimitInMilliseconds));
    EXPECT_FALSE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(panel.isFullScreenPresented());
    EXPECT_EQ(panel.floatingControls(), nullptr);
}

TEST_F(BrowserPreviewOverlayViewTest, ATileOpensItsPageAndIsReportedUnlessTheAgentHoldsThePageLocked)
{
    // Stands in for the analytics client while it is in scope, so it is made before the first tap.
    testing::ScopedRecordingAnalytics analytics;
    auto& panel = show();
    BrowserStartPageView* startPage = this->startPage();
    panel.setStartPage(startPage);
    panel.setChatKey(QStringLiteral("chat-1"));
    hold();
    startPage->tiles().at(0)->click();
    // Lets anything the click queued run, so that the empty lists below really mean the tap was
    // turned away.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_engine->loads.empty());
    EXPECT_TRUE(analytics.client().events(QStringLiteral("browser_bookmark_tapped")).isEmpty());

    // The agent still holds the page; unlocking alone lets the same tile through.
    m_session->setUnlockedByUser(true);
    startPage->tiles().at(0)->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_engine->loads.size(), 1u);
    EXPECT_EQ(m_engine->loads[0], exampleTile.url);
    const auto taps = analytics.client().events(QStringLiteral("browser_bookmark_tapped"));
    // One event for two taps: the one turned away is not reported late.
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0].properties.value(QStringLiteral("bookmark")).toString(), QStringLiteral("Example"));
}

TEST_F(BrowserPreviewOverlayViewTest, AnnotatingDrawsTheRedBorderAndKeepsClicksFromThePage)
{
    // Has no parent until setLiveView() places it in the panel, where childAt() finds it at the
    // end.
    auto* liveView = new QWidget;
    auto& panel = show();
    panel.setLiveView(liveView);
    m_session->load(examplePage);
    // Makes this panel the page's host; without it the panel would show a still picture and not
    // the live view.
    m_session->setShownHostToken(panel.hostToken());
    // One pixel inside the page stack, whose left edge is at x = 18, and so within the border.
    const QColor edge = drawn().pixelColor(19, 364);

    panel.setAnnotationMode(true);
    const QColor border = drawn().pixelColor(19, 364);
    EXPECT_NE(border, edge);
    EXPECT_GT(border.red(), 200);
    EXPECT_LT(border.green(), 120);
    // Clicks are kept from the page in two ways: the live view lets the mouse through, and the
    // annotation surface above it takes the click.
    EXPECT_TRUE(liveView->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(m_window.childAt(500, 364), panel.annotationLayer()->surface());

    panel.setAnnotationMode(false);
    // The live view must take the mouse again, or the page would stay dead after annotating.
    EXPECT_FALSE(liveView->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(m_window.childAt(500, 364), liveView);
}

} // namespace
} // namespace vosk
