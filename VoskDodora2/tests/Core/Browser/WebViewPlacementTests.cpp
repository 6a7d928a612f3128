// Where a session's one page lives as hosts come and go, windows change and
// the agent works and rests, on a clock the test moves.

#include "Core/Browser/WebViewPlacement.h"

#include "Core/Browser/WebPageSession.h"
#include "Support/FakePageHost.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/FakeWindowStates.h"
#include "Support/ManualMonotonicTime.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace vosk;
using namespace std::chrono_literals;
using vosk::testing::FakePageHost;
using vosk::testing::FakeWebPageEngine;

namespace {

// Wires a session to a fake engine, fake windows and a hand-moved clock, so each test sets time
// and window state itself. Members are destroyed in reverse order: the hosts go first, then the
// session with the placement it was given, and the windows and the clock the placement was built
// with go last. Keep that order when adding a member.
struct PlacementFixture {
    explicit PlacementFixture(WebPageViewport viewport = WebPageViewport::desktop, bool landscape = false)
    {
        // The raw pointer has to be taken before the move into the session, because the unique
        // pointer is null afterwards. The same holds for the placement below.
        auto made = std::make_unique<FakeWebPageEngine>();
        engine = made.get();
        session = std::make_unique<WebPageSession>(std::move(made), viewport, landscape);
        session->setClock(time.clock());
        session->setSleep(time.sleep());
        // The placement gets the same clock and sleep as the session, so one advance of the time
        // moves both in step.
        auto madePlacement = std::make_unique<WebViewPlacement>(*session, windows, time.clock(), time.sleep());
        placement = madePlacement.get();
        session->setPlacement(std::move(madePlacement));
    }

    // Hosts are held by pointer, so a reference returned here stays good when the vector grows for
    // the next host. The window state is set before the host is returned, so the placement finds
    // it as soon as the test adds the host.
    FakePageHost& host(HostWindowState state, QSizeF size = QSizeF(1000, 700), QColor colour = Qt::red)
    {
        hosts.push_back(std::make_unique<FakePageHost>(size, colour));
        windows.set(hosts.back().get(), state);
        return *hosts.back();
    }

    // One agent action from start to end, as its driver runs it.
    void agentActs()
    {
        // The order matters. Busy has to be cleared before the placement is updated, since a busy
        // session's page is left where it is, and the action has to be noted before that update
        // too, since a page without a shown host is staged only while its last action is under a
        // minute old.
        session->beginAgentAction(std::nullopt);
        session->setBusy(false);
        session->syncPageState();
        session->noteAgentAction();
        session->updatePlacement();
    }

    vosk::testing::ManualMonotonicTime time;
    vosk::testing::FakeWindowStates windows;
    FakeWebPageEngine* engine = nullptr;
    std::unique_ptr<WebPageSession> session;
    WebViewPlacement* placement = nullptr;
    std::vector<std::unique_ptr<FakePageHost>> hosts;
};

const QUuid first = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
const QUuid second = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000002}"));

// Each host is filled with one colour, so the top left pixel of the hand-off picture tells which
// host the picture was taken from. Without a picture the result is an invalid colour, which equals
// none of the hosts' colours.
QColor handOffColour(const WebPageSession& session)
{
    return session.handOffPicture() ? session.handOffPicture()->pixelColor(0, 0) : QColor();
}

} // namespace

TEST(WebViewPlacement, TheNewestOfTwoShownHostsShowsThePageAndRemovingItHandsThePageBack)
{
    PlacementFixture fixture;
    // The older host's window is in front but not active, which still counts as shown: the page
    // goes to it first and comes back to it at the end.
    FakePageHost& older = fixture.host(HostWindowState::foregroundInactive, QSizeF(1000, 700), Qt::green);
    FakePageHost& newer = fixture.host(HostWindowState::foregroundActive, QSizeF(1000, 700), Qt::blue);
    fixture.placement->addHost(older, first);
    fixture.placement->addHost(newer, second);

    EXPECT_TRUE(newer.holdsPage);
    EXPECT_FALSE(older.holdsPage);
    EXPECT_EQ(fixture.session->shownHostToken(), second);
    EXPECT_TRUE(fixture.session->isShownToUser());
    // The first host showed the page before the second came.
    EXPECT_EQ(handOffColour(*fixture.session), QColor(Qt::green));

    // Removing the newer host falls back to the entry added before it. The picture is then blue,
    // because it is taken from the host the page leaves and not from the one it reaches.
    fixture.placement->removeHost(newer);
    EXPECT_TRUE(older.holdsPage);
    EXPECT_FALSE(newer.holdsPage);
    EXPECT_EQ(fixture.session->shownHostToken(), first);
    EXPECT_EQ(handOffColour(*fixture.session), QColor(Qt::blue));
}

TEST(WebViewPlacement, RaisingTheShownHostChangesNothingAndRaisingAnotherMovesThePage)
{
    PlacementFixture fixture;
    FakePageHost& older = fixture.host(HostWindowState::foregroundActive, QSizeF(1000, 700), Qt::green);
    FakePageHost& newer = fixture.host(HostWindowState::foregroundInactive, QSizeF(1000, 700), Qt::blue);
    fixture.placement->addHost(older, first);
    fixture.placement->addHost(newer, second);
    // The count is read after both hosts are in, so that raising the host that already shows the
    // page can be seen to show it no second time.
    const int shows = newer.shows;

    fixture.placement->raiseHost(second);
    EXPECT_EQ(newer.shows, shows);
    EXPECT_EQ(fixture.session->shownHostToken(), second);

    // The raised host wins although it was added first and the other one is still shown, so
    // raising changes the order that adding set up.
    fixture.placement->raiseHost(first);
    EXPECT_TRUE(older.holdsPage);
    EXPECT_FALSE(newer.holdsPage);
    EXPECT_EQ(fixture.session->shownHostToken(), first);
    EXPECT_EQ(handOffColour(*fixture.session), QColor(Qt::blue));

    // A token no host was added under is ignored, and the page stays where the last raise put it.
    fixture.placement->raiseHost(QUuid::createUuid());
    EXPECT_EQ(fixture.session->shownHostToken(), first);
}

TEST(WebViewPlacement, AddingAHostUnderAKnownViewOrTokenReplacesItsEntry)
{
    PlacementFixture fixture;
    FakePageHost& panel = fixture.host(HostWindowState::foregroundActive);
    FakePageHost& other = fixture.host(HostWindowState::foregroundActive);
    fixture.placement->addHost(panel, first);
    // The same view comes again under another token. If this made a second entry, the removal
    // below would leave one behind and the page would stay in the panel.
    fixture.placement->addHost(panel, second);
    // One entry for the view: removing it leaves no host, and the page goes.
    fixture.placement->removeHost(panel);
    EXPECT_FALSE(panel.holdsPage);
    EXPECT_EQ(fixture.engine->place, FakeWebPageEngine::Place::parked);

    fixture.placement->addHost(panel, first);
    // Now the token is the same and the view differs, so the entry is replaced by its token and
    // the page moves to the new view.
    fixture.placement->addHost(other, first);
    EXPECT_TRUE(other.holdsPage);
    // The panel's entry went with its token: raising it finds nothing.
    fixture.placement->raiseHost(first);
    EXPECT_TRUE(other.holdsPage);
    EXPECT_FALSE(panel.holdsPage);
}

TEST(WebViewPlacement, AHostInABackgroundWindowIsPassedOverForTheStageWhileTheAgentWorks)
{
    PlacementFixture fixture;
    FakePageHost& minimised = fixture.host(HostWindowState::background);
    // The action comes before the host is added so that the page has recent work. Without an
    // action, a page that no host can show is parked and not staged.
    fixture.agentActs();
    fixture.placement->addHost(minimised, first);

    EXPECT_FALSE(minimised.holdsPage);
    EXPECT_EQ(fixture.placement->place(), PagePlace::behindStage);
    EXPECT_EQ(fixture.engine->place, FakeWebPageEngine::Place::stage);
    // Having a host is not enough to count as shown: its window is in the background, so the
    // session reports neither a viewer nor a host token.
    EXPECT_FALSE(fixture.session->isShownToUser());
    EXPECT_FALSE(fixture.session->shownHostToken());
}

TEST(WebViewPlacement, InTheBackgroundAWorkingPageStaysStagedAndParksAMinuteAfterTheLastAction)
{
    PlacementFixture fixture;
    FakePageHost& panel = fixture.host(HostWindowState::foregroundActive);
    fixture.placement->addHost(panel, first);
    // The whole app goes to the background while the panel's own window keeps its active state.
    // The app's state wins, so the page leaves the panel for the stage without a scene.
    fixture.windows.foreground = false;
    fixture.agentActs();
    EXPECT_EQ(fixture.placement->place(), PagePlace::sceneLessStage);
    EXPECT_EQ(fixture.engine->mode(), WebPageMode::full);
    EXPECT_FALSE(fixture.session->shownHostToken());

    // The second action starts the minute again. It comes at 30 s, so at 89 s the page has rested
    // for 59 s and is still staged, and at 90 s the full minute is over and it parks.
    fixture.time.advance(30s);
    fixture.agentActs();
    fixture.time.advance(59s);
    EXPECT_EQ(fixture.placement->place(), PagePlace::sceneLessStage);
    fixture.time.advance(1s);
    EXPECT_EQ(fixture.placement->place(), PagePlace::parked);
    EXPECT_EQ(fixture.engine->mode(), WebPageMode::staticPage);
}

TEST(WebViewPlacement, WhileBusyHostsAndWindowChangesLeaveThePageAlone)
{
    PlacementFixture fixture;
    FakePageHost& panel = fixture.host(HostWindowState::foregroundActive);
    fixture.placement->addHost(panel, first);
    // The action is begun and not ended, so the session stays busy through the changes that
    // follow.
    fixture.session->beginAgentAction(std::nullopt);
    ASSERT_TRUE(panel.holdsPage);

    FakePageHost& other = fixture.host(HostWindowState::foregroundActive);
    fixture.placement->addHost(other, second);
    EXPECT_TRUE(panel.holdsPage);
    fixture.placement->removeHost(other);
    fixture.windows.set(&panel, HostWindowState::background);
    fixture.windows.activate();
    fixture.windows.changeVisibility();
    // Window changes are handled on a later turn of the event loop. Without letting those turns
    // run, the check below would pass before the placement had a chance to move anything.
    vosk::testing::ManualMonotonicTime::settle();
    EXPECT_TRUE(panel.holdsPage);

    // The end of the action places the page again.
    fixture.session->setBusy(false);
    fixture.session->noteAgentAction();
    fixture.session->updatePlacement();
    // The panel's window went to the background during the action and the other host was removed,
    // so this first placement after it finds no shown host and uses the stage.
    EXPECT_FALSE(panel.holdsPage);
    EXPECT_EQ(fixture.placement->place(), PagePlace::behindStage);
}

TEST(WebViewPlacement, AWindowComingBackMovesThePageOnTheNextTurn)
{
    PlacementFixture fixture;
    FakePageHost& panel = fixture.host(HostWindowState::background);
    fixture.agentActs();
    fixture.placement->addHost(panel, first);
    ASSERT_EQ(fixture.placement->place(), PagePlace::behindStage);

    fixture.windows.set(&panel, HostWindowState::foregroundActive);
    fixture.windows.changeVisibility();
    // The notice alone moves nothing yet. The page follows once the event loop has turned.
    EXPECT_FALSE(panel.holdsPage);
    vosk::testing::ManualMonotonicTime::settle();
    EXPECT_TRUE(panel.holdsPage);
}

// A desktop page takes the host's size rounded down, so 700.6 points become 700. A phone page
// stays 393 by 852 and is scaled by the tighter side, at most 1: in a host of 1000 by 700.6 the
// height decides, 700.6 / 852 or about 0.82, while at 1000 by 1000 the height would allow 1.17 and
// is held at 1.
TEST(WebViewPlacement, PagesAreSizedAndFittedToTheirHost)
{
    struct Case {
        const char* what;
        WebPageViewport viewport;
        QSizeF host;
        QSize pageSize;
        double scale;
    };
    const std::vector<Case> cases{
        {"a desktop page fills the host in whole points", WebPageViewport::desktop, QSizeF(1000, 700.6),
         QSize(1000, 700), 1},
        {"a phone page keeps its size and is scaled down", WebPageViewport::phone, QSizeF(1000, 700.6),
         QSize(393, 852), 700.6 / 852},
        {"a phone page in a larger host is centred at scale 1", WebPageViewport::phone, QSizeF(1000, 1000),
         QSize(393, 852), 1},
    };
    for (const Case& example : cases) {
        PlacementFixture fixture(example.viewport);
        FakePageHost& panel = fixture.host(HostWindowState::foregroundActive, example.host);
        fixture.placement->addHost(panel, first);
        EXPECT_EQ(fixture.session->pageSize(), example.pageSize) << example.what;
        EXPECT_EQ(panel.shownPageSize, example.pageSize) << example.what;
        EXPECT_NEAR(panel.shownFit.scale, example.scale, 1e-9) << example.what;
        // The page is centred across the host whatever its scale, so the middle lies at 500 in
        // each of these hosts.
        EXPECT_NEAR(panel.shownFit.geometry.center().x(), example.host.width() / 2, 1e-6) << example.what;
    }
}

TEST(WebViewPlacement, ALaterLayoutOfTheShowingHostLaysThePageOutAgain)
{
    PlacementFixture fixture;
    FakePageHost& panel = fixture.host(HostWindowState::foregroundActive);
    fixture.placement->addHost(panel, first);
    // Changing the fake's size tells nobody. The layout call is what makes the placement read the
    // new size and pass it on to the page.
    panel.size = QSizeF(800, 600);
    fixture.placement->hostDidLayout(panel);
    EXPECT_EQ(fixture.session->pageSize(), QSize(800, 600));
}

TEST(WebViewPlacement, ALandscapePhonePageIsLaidOutSidewaysInTheStage)
{
    PlacementFixture fixture(WebPageViewport::phone, true);
    // No host was added, so the stage has to take its size from the viewport itself, with the
    // phone's 393 by 852 turned to 852 by 393.
    fixture.agentActs();
    EXPECT_EQ(fixture.placement->place(), PagePlace::behindStage);
    EXPECT_EQ(fixture.engine->stageSize, QSize(852, 393));
}

TEST(WebViewPlacement, APressInALockedPageWaitsForTheUnlockToTakeTheKeyboard)
{
    PlacementFixture fixture;
    FakePageHost& panel = fixture.host(HostWindowState::foregroundActive);
    fixture.placement->addHost(panel, first);
    // The agent's action is what locks the page for the user here. The page stays in the panel but
    // takes no input.
    fixture.agentActs();
    ASSERT_TRUE(fixture.session->isLockedForUser());
    EXPECT_FALSE(panel.takesInput);

    // The press is remembered as a wish for the keyboard and nothing is focused yet. The unlock
    // then gives the panel input, focuses it once and clears the wish, so that a later unlock does
    // not take the keyboard again.
    fixture.placement->pagePressed();
    EXPECT_TRUE(fixture.placement->wantsKeyboard());
    EXPECT_EQ(panel.focuses, 0);

    fixture.session->setUnlockedByUser(true);
    EXPECT_TRUE(panel.takesInput);
    EXPECT_EQ(panel.focuses, 1);
    EXPECT_FALSE(fixture.placement->wantsKeyboard());
}

TEST(WebViewPlacement, AfterTearDownNothingMovesThePage)
{
    PlacementFixture fixture;
    FakePageHost& panel = fixture.host(HostWindowState::foregroundActive);
    fixture.placement->addHost(panel, first);
    // The action leaves a rest timer running, which gives the tear down something to stop.
    fixture.agentActs();
    fixture.session->tearDown();
    EXPECT_FALSE(panel.holdsPage);
    EXPECT_FALSE(fixture.placement->hasRestTimer());

    FakePageHost& other = fixture.host(HostWindowState::foregroundActive);
    // After the tear down each way of moving the page is tried: a new host, a raise, both window
    // notices and, with 120 s, more time than the rest minute.
    fixture.placement->addHost(other, second);
    fixture.placement->raiseHost(first);
    fixture.windows.activate();
    fixture.windows.changeVisibility();
    fixture.time.advance(120s);
    EXPECT_FALSE(panel.holdsPage);
    EXPECT_FALSE(other.holdsPage);
    EXPECT_EQ(fixture.engine->place, FakeWebPageEngine::Place::parked);
    EXPECT_FALSE(fixture.session->isShownToUser());
}

TEST(WebViewPlacement, ARestTimerThatEndsDuringAnActionDoesNotParkThePage)
{
    PlacementFixture fixture;
    fixture.agentActs();
    fixture.time.advance(59s);
    // The rest timer of the first action runs out at 60 s, while this second action is going on
    // from 59 s to 64 s. The page must not be parked under a working agent.
    fixture.session->beginAgentAction(std::nullopt);
    fixture.time.advance(5s);
    EXPECT_EQ(fixture.placement->place(), PagePlace::behindStage);
    fixture.session->setBusy(false);
    fixture.session->noteAgentAction();
    fixture.session->updatePlacement();
    // The minute counts from the end of the second action at 64 s, so the page is still staged at
    // 123 s and parks at 124 s.
    fixture.time.advance(59s);
    EXPECT_EQ(fixture.placement->place(), PagePlace::behindStage);
    fixture.time.advance(1s);
    EXPECT_EQ(fixture.placement->place(), PagePlace::parked);
}
