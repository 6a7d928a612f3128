// The browser's pull tab, offscreen and driven by the mouse: tap, pull, hold,
// swipe-away and lift, and what it draws.

#include "Screens/Browser/BrowserPullTab.h"

#include "Core/Browser/BrowserDismissDrag.h"

#include "Core/Browser/WebPageSession.h"

#include "Support/FakeWebPageEngine.h"
#include "Support/ManualAnimationClock.h"
#include "Support/ManualFrameDriver.h"
#include "Support/ManualSchedule.h"
#include "Support/RecordingHaptics.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using Phase = BrowserDismissDrag::Phase;

constexpr QRgb tabBackground = qRgb(40, 120, 200);

// A window of 600 × 800 whose tab room fills it; the tab hangs on x = 100.
class PullTabWidget : public ::testing::Test {
protected:
    // The order matters here: each action is stored before the tab takes them all by move, and the
    // page is loaded and synced into the session before the tab is given that session. The last
    // two seconds of animation time let the tab finish coming in, so every test begins with a tab
    // at rest.
    PullTabWidget()
    {
        dismiss.setGeometry({0, 0}, {600, 800}, 0);
        dismiss.updateTarget();
        BrowserPullTab::Actions actions;
        actions.onOpen = [this] { ++opens; };
        actions.onPull = [this](double translation) { pulls.push_back(translation); };
        actions.onRelease = [this](double translation, double predicted, double speed) {
            releases.emplace_back(translation, predicted, speed);
        };
        actions.onEnd = [this] { ++ends; };
        actions.onDrop = [this] { ++drops; };
        window.resize(600, 800);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(tabBackground));
        window.setPalette(palette);
        tab = new BrowserPullTab(dismiss, std::move(actions), haptics, time.schedule(), &window);
        tab->setGeometry(0, 0, 600, 800);
        tab->setEdge(100);
        tab->setPageHeight(300);
        auto fake = std::make_unique<FakeWebPageEngine>();
        // The plain pointer is taken before the move into the session, which leaves `fake` empty.
        // The session owns the engine from then on, so `engine` is valid only while `session`
        // lives.
        engine = fake.get();
        session = std::make_unique<WebPageSession>(std::move(fake), WebPageViewport::desktop, false);
        engine->load(QUrl(QStringLiteral("https://example.com/")));
        session->syncPageState();
        tab->setSession(session.get());
        tab->setAllowed(true);
        window.show();
        clock.advance(2s);
    }

    // The middle of the tab's column: x 84, y in the middle of the room.
    QPoint tabPoint() const { return tab->columnRect().center().toPoint(); }

    void press() { QTest::mousePress(tab, Qt::LeftButton, {}, tabPoint()); }
    // The offset counts from the press point, not from the previous move: {-30, 0} followed by
    // {-90, 4} ends 90 to the left, not 120. The 16 ms between events give the movement a speed to
    // measure.
    void moveBy(QPoint by) { QTest::mouseMove(tab, tabPoint() + by, 16); }
    void releaseAt(QPoint by) { QTest::mouseRelease(tab, Qt::LeftButton, {}, tabPoint() + by, 16); }

    // Grabs the whole window and not just the tab, so that where the tab paints nothing
    // `tabBackground` shows. Tests read pixels at widget coordinates, which fits a device pixel
    // ratio of 1.
    QImage picture() { return window.grab().toImage(); }

    // Menus and message boxes are windows of their own and not found among the children of
    // `window`, so the search goes through the application's top-level widgets. Hidden ones are
    // passed over, and null means none is on screen, which tests also use to prove that nothing
    // was offered.
    template <typename Widget>
    Widget* shownTopLevel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<Widget*>(widget); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    // The clock, haptics and schedule come before the drag that is built from the latter two, and
    // so outlive it. `window` comes after `session`, so the tab, a child of the window, is deleted
    // before its session and its drag.
    ManualAnimationClock clock;
    RecordingHaptics haptics;
    ManualSchedule time;
    BrowserDismissDrag dismiss{std::make_unique<ManualFrameDriver>(), haptics, time.schedule()};
    FakeWebPageEngine* engine = nullptr;
    std::unique_ptr<WebPageSession> session;
    QWidget window;
    BrowserPullTab* tab = nullptr;
    int opens = 0;
    int ends = 0;
    int drops = 0;
    std::vector<double> pulls;
    std::vector<std::tuple<double, double, double>> releases;
};

TEST_F(PullTabWidget, TheTabHangsOnItsEdgeAndFollowsThePage)
{
    // 300 points of page give a tab of 264, centred in the room between its margins.
    EXPECT_EQ(tab->columnRect(), QRectF(68, 12 + 344 - 132, 32, 264));
    // A page of 50 gives a tab of 96, taller than the page itself, so the height does not shrink
    // in step with small pages. The clock has to run before the new height can be read.
    tab->setPageHeight(50);
    clock.advance(2s);
    EXPECT_EQ(tab->columnRect().height(), 96);
}

// A press and release without a move between them is a tap. It must not also be reported as the
// end of a pull, hence the check on `releases`.
TEST_F(PullTabWidget, AClickOpensTheBrowser)
{
    QTest::mouseClick(tab, Qt::LeftButton, {}, tabPoint());
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(releases.empty());
}

// The tab's widget covers the whole window, so the button beneath it can be found only if the
// widget leaves everything outside its column out of hit testing. Without that the tab would
// swallow every click in the window.
TEST_F(PullTabWidget, ClicksBesideTheTabAreNotTaken)
{
    auto* below = new QPushButton(QStringLiteral("Below"), &window);
    below->setGeometry(300, 300, 100, 100);
    // The button is created after the tab and would otherwise lie on top of it, where it would be
    // found whatever the tab does.
    below->stackUnder(tab);
    below->show();
    EXPECT_EQ(window.childAt(350, 350), below);
    EXPECT_EQ(window.childAt(tabPoint()), tab);
}

TEST_F(PullTabWidget, DraggingLeftPullsTheBrowser)
{
    tab->setCanEnd(true);
    press();
    moveBy({-30, 0});
    moveBy({-90, 4});
    releaseAt({-90, 4});
    // Pulls carry the horizontal distance from the press, so the 4 points of downward drift do not
    // appear, and no distance is taken off for recognising the drag.
    EXPECT_EQ(pulls, (std::vector<double>{-30, -90}));
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(std::get<0>(releases[0]), -90);
    // Moving left when let go: the prediction lies farther left.
    EXPECT_LT(std::get<1>(releases[0]), -90);
    EXPECT_LT(std::get<2>(releases[0]), 0);
    EXPECT_EQ(opens, 0);
    EXPECT_FALSE(dismiss.isTargetShown());
}

TEST_F(PullTabWidget, HoldingOffersToEndTheSession)
{
    tab->setCanEnd(true);
    press();
    // The hold is timed by the manual schedule, not by real time, so 450 ms pass at once with the
    // button still down.
    time.advance(450ms);
    auto* menu = shownTopLevel<QMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("End Browser Session"));
    // Letting go after the menu has come must not count as a tap as well.
    releaseAt({});
    EXPECT_EQ(opens, 0);
    menu->actions().front()->trigger();
    EXPECT_EQ(ends, 1);
    // Triggering an action from code does not close its menu, as a click in it would.
    menu->close();
}

TEST_F(PullTabWidget, ASwipeToTheRightAsksBeforeEnding)
{
    tab->setCanEnd(true);
    tab->setResting(true);
    press();
    moveBy({10, 0});
    moveBy({25, 2});
    // The tab is carried farther than the pointer: 25 points of movement put it 40 away.
    EXPECT_EQ(tab->gesture().awayOffset(), 40);
    releaseAt({25, 2});
    // The question waits for the animation clock: nothing is asked at the moment of release, only
    // once the tab's motion has had time to run.
    EXPECT_EQ(shownTopLevel<QMessageBox>(), nullptr);
    clock.advance(2s);
    auto* alert = shownTopLevel<QMessageBox>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Are you sure?"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Do you want to end the browser session?"));
    QAbstractButton* end = nullptr;
    // The button is found by its text, because the order of buttons in a message box depends on
    // the platform.
    for (QAbstractButton* button : alert->buttons()) {
        if (button->text() == QStringLiteral("End Session"))
            end = button;
    }
    ASSERT_NE(end, nullptr);
    end->click();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(opens, 0);
}

TEST_F(PullTabWidget, DrawingTheTabDownLiftsItIntoTheDragToClose)
{
    tab->setCanEnd(true);
    tab->setResting(true);
    const QPoint start = tabPoint();
    press();
    moveBy({0, 40});
    ASSERT_EQ(dismiss.phase(), Phase::dragging);
    // The drag's room starts at {0, 0} and is as large as the window, so its finger position can
    // be compared with widget coordinates directly.
    EXPECT_EQ(dismiss.finger(), QPointF(start + QPoint(0, 40)));
    // The bubble stands in for the tab.
    clock.advance(1s);
    EXPECT_EQ(picture().pixel(start), tabBackground);
    releaseAt({0, 40});
    // Let go after only 40 points, the lifted tab goes back instead of closing, and the gesture is
    // not taken for a tap either.
    EXPECT_EQ(dismiss.phase(), Phase::returning);
    EXPECT_EQ(opens, 0);
}

TEST_F(PullTabWidget, TheShownTabIsDrawnOnItsColumn)
{
    // The point is x 96, y 396, inside the column of x 68 to 100 and y 224 to 488 but off its
    // middle. The other tests that look for the drawn tab read the same point.
    EXPECT_NE(picture().pixel(tabPoint() + QPoint(12, 40)), tabBackground);
    // Left of the column nothing is drawn.
    EXPECT_EQ(picture().pixel(tabPoint() + QPoint(-30, 0)), tabBackground);
}

TEST_F(PullTabWidget, ACoveredTabFadesAndTakesNoClicks)
{
    tab->setCovered(true);
    // It fades: half way through the fade some of it still shows.
    clock.advance(30ms);
    EXPECT_NE(picture().pixel(tabPoint() + QPoint(12, 40)), tabBackground);
    // Clicks pass through from the start of the fade, while the tab can still be seen, not only at
    // its end.
    EXPECT_EQ(window.childAt(tabPoint()), nullptr);
    clock.advance(1s);
    EXPECT_EQ(picture().pixel(tabPoint() + QPoint(12, 40)), tabBackground);
    EXPECT_EQ(window.childAt(tabPoint()), nullptr);
    tab->setCovered(false);
    clock.advance(1s);
    EXPECT_EQ(window.childAt(tabPoint()), tab);
}

TEST_F(PullTabWidget, ABlankPageHidesTheTab)
{
    engine->load(QUrl(QStringLiteral("about:blank")));
    // Loading alone changes the engine. The session, and through it the tab, is brought up to date
    // by this call.
    session->syncPageState();
    ASSERT_TRUE(session->isBlank());
    clock.advance(2s);
    EXPECT_EQ(picture().pixel(tabPoint() + QPoint(12, 40)), tabBackground);
    // The middle of the 264 high tab, written out: 84 lies between 68 and 100, and 356 between 224
    // and 488.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(84, 356));
    EXPECT_EQ(opens, 0);
}

TEST_F(PullTabWidget, NoEndingIsOfferedWhileTheAgentWorksOnThePage)
{
    tab->setCanEnd(true);
    session->setBusy(true);
    press();
    // Well past the 450 ms that bring up the menu in the hold test. As no hold was recognised, the
    // release that follows still counts as a tap and opens the browser.
    time.advance(1s);
    EXPECT_EQ(shownTopLevel<QMenu>(), nullptr);
    releaseAt({});
    EXPECT_EQ(opens, 1);
    session->setBusy(false);
    // The tab remembers what `setCanEnd` was told: ending comes back with the session's idle
    // state, without a second call.
    EXPECT_TRUE(tab->gesture().canEnd());
}

TEST_F(PullTabWidget, TheTabGoesWithItsPage)
{
    // Destroys the engine along with the session, so `engine` must not be used below. The tab has
    // to notice by itself that its session is gone.
    session.reset();
    clock.advance(2s);
    EXPECT_FALSE(tab->isShown());
    EXPECT_EQ(window.childAt(tabPoint()), nullptr);
}

} // namespace
} // namespace vosk::testing
