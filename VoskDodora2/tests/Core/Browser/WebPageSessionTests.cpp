// The browser page session: its viewport, the agent's hold and the person's
// unlock, the page state it copies and its end, on a fake page engine.

#include "Core/Browser/WebPagePlacement.h"
#include "Core/Browser/WebPageSession.h"

#include "Support/FakeWebPageEngine.h"
#include "Support/ManualSleeps.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/TaskCompletion.h"
#include "Support/TaskOutcome.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vosk;
using vosk::testing::FakeWebPageEngine;

namespace {

// Counts the session's requests to place its page.
class CountingPlacement final : public WebPagePlacement {
public:
    // The counters belong to the caller and are held by reference, so a test can still read them
    // once the session has taken ownership of this object. They must stay in place for as long as
    // the session may call it.
    explicit CountingPlacement(int& updates, int& idleRestarts, int& tearDowns)
        : m_updates(updates)
        , m_idleRestarts(idleRestarts)
        , m_tearDowns(tearDowns)
    {
    }
    void update() override { ++m_updates; }
    void restartIdleTimer() override { ++m_idleRestarts; }
    void tearDown() override { ++m_tearDowns; }

private:
    int& m_updates;
    int& m_idleRestarts;
    int& m_tearDowns;
};

// Builds a session on a fake engine and keeps a way to observe both ends. The default member
// initializers run before the constructor body, so the counters are already zero when the
// placement binds to them. The placement refers to this very object's counters, so a fixture is
// built in place and not moved.
struct SessionFixture {
    explicit SessionFixture(WebPageViewport viewport = WebPageViewport::desktop, bool landscape = false)
    {
        auto fake = std::make_unique<FakeWebPageEngine>();
        // The raw pointer has to be taken before the move below, which leaves `fake` null. The
        // session owns the engine from then on, so `engine` is usable only while `session` lives.
        engine = fake.get();
        session = std::make_unique<WebPageSession>(std::move(fake), viewport, landscape);
        // Installed after construction, so whatever the session places while it is being built is
        // not counted. Tests that expect a count of zero also rely on installing the placement not
        // requesting an update by itself.
        session->setPlacement(std::make_unique<CountingPlacement>(placements, idleRestarts, tearDowns));
    }

    // Keeps the order in which the engine holds the scripts, because the tests compare order as
    // well as names.
    QStringList scriptNames() const
    {
        QStringList names;
        for (const WebPageUserScript& script : engine->scripts)
            names.append(script.name);
        return names;
    }

    FakeWebPageEngine* engine = nullptr;
    std::unique_ptr<WebPageSession> session;
    int placements = 0;
    int idleRestarts = 0;
    int tearDowns = 0;
};

const ToolCallContext firstActor{std::nullopt, QStringLiteral("run-1"), QStringLiteral("chat-1")};

} // namespace

TEST(WebPageSession, IsBlankOnlyWithoutAnAddressOrOnAnAboutPage)
{
    struct Case {
        const char* address;
        bool blank;
    };
    // The last case has no scheme, so QUrl parses it as a relative path. It still counts as an
    // address, which shows that blankness does not depend on a URL being complete.
    for (const Case& example : {Case{"", true}, Case{"about:blank", true}, Case{"https://example.com/a", false},
             Case{"example.com", false}}) {
        SCOPED_TRACE(example.address);
        SessionFixture page;
        // The case without an address skips the load altogether, so it checks a session that has
        // never navigated.
        if (*example.address)
            page.session->load(QUrl(QString::fromUtf8(example.address)));
        EXPECT_EQ(page.session->isBlank(), example.blank);
        EXPECT_EQ(page.session->state().isBlank, example.blank);
    }
}

TEST(WebPageSession, ADesktopPageStartsUprightAtDesktopSize)
{
    // Landscape is requested here on purpose: a desktop page has to drop it, in its size as well
    // as in the script it installs.
    SessionFixture page(WebPageViewport::desktop, true);

    EXPECT_FALSE(page.session->isLandscape());
    EXPECT_EQ(page.session->pageSize(), QSize(1280, 800));
    EXPECT_EQ(page.engine->userAgents, std::vector<QString>{WebPageSession::desktopUserAgent});
    EXPECT_TRUE(page.engine->scripts.back().source.contains(u"var landscape = false;"));
}

TEST(WebPageSession, ALandscapePhonePageStartsTurnedWithTheMobileUserAgent)
{
    SessionFixture page(WebPageViewport::phone, true);

    EXPECT_TRUE(page.session->isLandscape());
    EXPECT_EQ(page.session->pageSize(), QSize(852, 393));
    // An assertion rather than an expectation, since calling front() on an empty vector in the
    // next line would be undefined behaviour.
    ASSERT_EQ(page.engine->userAgents.size(), 1u);
    EXPECT_TRUE(page.engine->userAgents.front().endsWith(u"Mobile/15E148 Safari/604.1"));
    // The orientation script comes last. Other checks depend on that order when they read it
    // through scripts.back().
    EXPECT_EQ(page.scriptNames(), (QStringList{"tarnwick-console-capture", "tarnwick-orientation"}));
    EXPECT_TRUE(page.engine->scripts.back().source.contains(u"var landscape = true;"));
    EXPECT_EQ(page.engine->scripts.back().world, WebPageWorld::main);
}

TEST(WebPageSession, SettingTheSameViewportOrOneDuringAnActionChangesNothing)
{
    SessionFixture page(WebPageViewport::phone);
    QSignalSpy changes(page.session.get(), &WebPageSession::changed);

    page.session->setViewport(WebPageViewport::phone);
    page.session->beginAgentAction(firstActor);
    // Starting an action requests a placement of its own. Taking the count here, between the two
    // calls, separates that request from any made by the viewport change that follows.
    const int placementsInAction = page.placements;
    // The action has left the session busy, so this real change from phone to desktop is refused.
    // The one user agent recorded is still the one set at construction.
    page.session->setViewport(WebPageViewport::desktop);

    EXPECT_EQ(page.session->viewport(), WebPageViewport::phone);
    EXPECT_EQ(page.engine->userAgents.size(), 1u);
    EXPECT_EQ(page.placements, placementsInAction);
    EXPECT_EQ(placementsInAction, 1); // the action's own
}

TEST(WebPageSession, SwitchingViewportsResetsTurnsAndSizes)
{
    SessionFixture page(WebPageViewport::phone, true);

    page.session->setViewport(WebPageViewport::desktop);
    EXPECT_FALSE(page.session->isLandscape());
    EXPECT_EQ(page.session->pageSize(), QSize(1280, 800));
    EXPECT_EQ(page.engine->userAgents.back(), WebPageSession::desktopUserAgent);

    // The stage can be turned only while the page is a desktop one, so this has to come before the
    // switch back to the phone.
    page.session->setStageTurned(true);
    page.session->setViewport(WebPageViewport::phone);
    EXPECT_FALSE(page.session->isStageTurned());
    // The page began as a landscape phone, 852 by 393, but returns upright at 393 by 852: the
    // earlier turn is not remembered across a visit to desktop.
    EXPECT_EQ(page.session->pageSize(), QSize(393, 852));
    EXPECT_EQ(page.engine->userAgents.back(), WebPageSession::phoneUserAgent);
    // One request for each of the two viewport switches; turning the stage adds none.
    EXPECT_EQ(page.placements, 2);
}

TEST(WebPageSession, LandscapeIsRefusedOnDesktopRepeatedOrDuringAnAction)
{
    struct Case {
        const char* name;
        WebPageViewport viewport;
        bool startsLandscape;
        bool busy;
    };
    // Each case has exactly one reason for refusal: a desktop viewport, a turn that is already in
    // effect, or a busy session on an otherwise eligible upright phone.
    for (const Case& example : {Case{"desktop", WebPageViewport::desktop, false, false},
             Case{"already landscape", WebPageViewport::phone, true, false},
             Case{"busy", WebPageViewport::phone, false, true}}) {
        SCOPED_TRACE(example.name);
        SessionFixture page(example.viewport, example.startsLandscape);
        if (example.busy)
            page.session->setBusy(true);
        const QSize before = page.session->pageSize();
        // A copy, not a reference, so a later change to the engine's list cannot alter what it is
        // compared with.
        const QList<WebPageUserScript> scripts = page.engine->scripts;

        page.session->setLandscape(true);

        EXPECT_EQ(page.session->pageSize(), before);
        EXPECT_EQ(page.engine->scripts, scripts);
        EXPECT_TRUE(page.engine->ranScripts.empty());
        EXPECT_EQ(page.placements, 0);
    }
}

TEST(WebPageSession, TurningAPhonePageReplacesOnlyTheOrientationScriptAndTellsThePage)
{
    SessionFixture page(WebPageViewport::phone);
    // Stands for a script added by someone else after the session's own. It must survive the turn,
    // which rules out clearing the whole list and installing it afresh.
    page.engine->scripts.append({QStringLiteral("late"), QStringLiteral("late();"), WebPageWorld::isolated});

    page.session->setLandscape(true);

    EXPECT_TRUE(page.session->isLandscape());
    EXPECT_EQ(page.session->pageSize(), QSize(852, 393));
    // The old orientation script is removed and the new one appended, so it moves behind "late"
    // while the others keep their relative order.
    EXPECT_EQ(page.scriptNames(), (QStringList{"tarnwick-console-capture", "late", "tarnwick-orientation"}));
    EXPECT_TRUE(page.engine->scripts.back().source.contains(u"var landscape = true;"));
    ASSERT_EQ(page.engine->ranScripts.size(), 1u);
    // The installed script affects only documents loaded later, so the open page is told directly.
    // The typeof check makes the call return false, not throw, on a page that has no such object.
    EXPECT_EQ(page.engine->ranScripts[0].source,
        "typeof window.__voskOrientation === 'object' ? window.__voskOrientation.set(true) === true : false");
    // This must be the world the orientation script was installed in, because an isolated world
    // has its own globals and would not see the object on window.
    EXPECT_EQ(page.engine->ranScripts[0].world, WebPageWorld::main);
    EXPECT_EQ(page.placements, 1);
}

TEST(WebPageSession, TheStageTurnsOnlyForADesktopPage)
{
    SessionFixture phone(WebPageViewport::phone);
    phone.session->setStageTurned(true);
    EXPECT_FALSE(phone.session->isStageTurned());

    SessionFixture desktop;
    desktop.session->setStageTurned(true);
    EXPECT_TRUE(desktop.session->isStageTurned());
    EXPECT_EQ(desktop.placements, 0);
}

TEST(WebPageSession, TheHoldIsKeptWhileBusyAndItsReleaseLocksAgain)
{
    SessionFixture page;
    page.session->beginAgentAction(firstActor);
    page.session->setUnlockedByUser(true);

    // Refused because beginAgentAction left the session busy. The refusal is complete: the hold,
    // the person's unlock and the engine's guard all stay as they were.
    page.session->setHeldByAgent(false);
    EXPECT_TRUE(page.session->isHeldByAgent());
    EXPECT_TRUE(page.session->isUnlockedByUser());
    EXPECT_TRUE(page.engine->isGuarded);

    // Ending the action does not release the hold; it only makes the release in the next line
    // possible. That release also clears the unlock, so a later hold starts out locked.
    page.session->setBusy(false);
    page.session->setHeldByAgent(false);
    EXPECT_FALSE(page.session->isHeldByAgent());
    EXPECT_FALSE(page.session->isUnlockedByUser());
    EXPECT_FALSE(page.engine->isGuarded);
}

TEST(WebPageSession, ANewActionKeepsTheUnlockAndTheLastActorWhenNoneIsGiven)
{
    SessionFixture page;
    page.session->beginAgentAction(firstActor);
    page.session->setUnlockedByUser(true);
    page.session->setBusy(false);

    // No release happened between the two actions, so the unlock carries over. Passing no actor
    // keeps the previous one and does not clear it.
    page.session->beginAgentAction(std::nullopt);

    EXPECT_EQ(page.session->lastActor(), firstActor);
    EXPECT_TRUE(page.session->isUnlockedByUser());
    EXPECT_TRUE(page.session->isBusy());
    EXPECT_TRUE(page.engine->answersDialogs);
}

TEST(WebPageSession, UnlockingIsToldOncePerChangeAndOnlyOnAHeldPage)
{
    // Events other tests left queued go out before recording starts.
    QCoreApplication::processEvents();
    vosk::testing::ScopedRecordingAnalytics analytics;
    SessionFixture page;
    page.session->setChatKey(QStringLiteral("chat-1"));

    // The page is not held yet, so there is nothing to unlock: the flag stays false and no event
    // is sent.
    page.session->setUnlockedByUser(true);
    EXPECT_FALSE(page.session->isUnlockedByUser());

    page.session->setHeldByAgent(true);
    page.session->setUnlockedByUser(true);
    // Repeats the current value and must stay silent. Of the four calls in this test, only the
    // second and the fourth change anything, which gives the two events expected below.
    page.session->setUnlockedByUser(true);
    page.session->setUnlockedByUser(false);
    // Runs the queued work before the recorded events are read; otherwise they might not have
    // arrived yet.
    QCoreApplication::processEvents();

    const auto events = analytics.client().events(QStringLiteral("browser_lock_toggled"));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].properties.value(QStringLiteral("unlocked")), QVariant(true));
    EXPECT_EQ(events[1].properties.value(QStringLiteral("unlocked")), QVariant(false));
}

TEST(WebPageSession, ThePersonCannotNavigateALockedPage)
{
    SessionFixture page;
    page.session->load(QUrl(QStringLiteral("https://example.com/one")));
    // A second page gives goBack somewhere to go, so the refusal below comes from the lock and not
    // from an empty history.
    page.session->load(QUrl(QStringLiteral("https://example.com/two")));
    page.session->beginAgentAction(firstActor);

    page.session->load(QUrl(QStringLiteral("https://example.com/three")));
    page.session->goBack();
    page.session->reload();
    EXPECT_EQ(page.engine->loads.size(), 2u);
    EXPECT_EQ(page.engine->reloadCount, 0);
    EXPECT_EQ(page.session->url(), QUrl(QStringLiteral("https://example.com/two")));

    // The action is still running at this point. The unlock alone is enough to let the person
    // navigate again.
    page.session->setUnlockedByUser(true);
    page.session->goBack();
    EXPECT_EQ(page.session->url(), QUrl(QStringLiteral("https://example.com/one")));
}

TEST(WebPageSession, BackFromTheFirstPageShowsTheStartPage)
{
    SessionFixture page;
    // On a page that is already blank, going back does nothing, not even a load of the start page.
    page.session->goBack();
    EXPECT_TRUE(page.engine->loads.empty());

    page.session->load(QUrl(QStringLiteral("https://example.com/")));
    // With a single page there is no history to step into, so the session loads about:blank
    // instead, and that counts as blank again.
    page.session->goBack();
    EXPECT_EQ(page.engine->loads.back(), QUrl(QStringLiteral("about:blank")));
    EXPECT_TRUE(page.session->isBlank());
}

TEST(WebPageSession, PageStateFollowsTheEngine)
{
    SessionFixture page;
    // Registered before the load, so the title is there to be copied when the load finishes.
    page.engine->titles.insert(QStringLiteral("https://example.com/"), QStringLiteral("Example"));
    QSignalSpy changes(page.session.get(), &WebPageSession::changed);

    page.session->load(QUrl(QStringLiteral("https://example.com/")));
    EXPECT_TRUE(page.session->isLoadingPage());
    page.engine->setProgress(0.5);
    EXPECT_DOUBLE_EQ(page.session->loadProgress(), 0.5);
    page.engine->finishLoad();

    EXPECT_EQ(page.session->title(), "Example");
    EXPECT_FALSE(page.session->isLoadingPage());
    EXPECT_DOUBLE_EQ(page.session->loadProgress(), 1.0);
    EXPECT_FALSE(page.session->canGoBack());
    // A lower bound, because the test does not fix how many signals each step sends.
    EXPECT_GE(changes.count(), 4);
}

TEST(WebPageSession, ANewerLoadWaitCancelsTheOlderOne)
{
    SessionFixture page;
    NavigationObserver& navigation = page.session->navigation();
    FakeWebPageEngine* engine = page.engine;
    // awaitLoad is given the closure that starts the load, so waiting and loading begin together.
    // The closures capture the engine pointer by value and do not depend on the fixture variable.
    const auto first = vosk::testing::startTask(vosk::testing::completion(
        navigation.awaitLoad([engine] { engine->load(QUrl(QStringLiteral("https://example.com/1"))); })));
    const auto second = vosk::testing::startTask(vosk::testing::completion(
        navigation.awaitLoad([engine] { engine->load(QUrl(QStringLiteral("https://example.com/2"))); })));

    // The first wait ends with no load having finished: starting the second one is what cancels
    // it. The second stays pending until finishLoad.
    vosk::testing::finished(first);
    EXPECT_TRUE(first->errorAs<duzudevi::CancelledError>());
    EXPECT_FALSE(second->finished);

    page.engine->finishLoad();
    vosk::testing::finished(second);
    EXPECT_FALSE(second->error) << second->errorText();
    EXPECT_EQ(page.session->url(), QUrl(QStringLiteral("https://example.com/2")));
}

TEST(WebPageSession, AFailedLoadOrAnEndedRendererFailsTheWait)
{
    struct Case {
        const char* name;
        std::function<void(FakeWebPageEngine&)> end;
        QString message;
    };
    for (const Case& example : {
             Case{"failed", [](FakeWebPageEngine& engine) { engine.failLoad(QStringLiteral("The host was not found.")); },
                 QStringLiteral("The host was not found.")},
             Case{"renderer ended", [](FakeWebPageEngine& engine) { engine.endRenderProcess(); },
                 QStringLiteral("The web content process ended.")},
         }) {
        SCOPED_TRACE(example.name);
        SessionFixture page;
        page.session->load(QUrl(QStringLiteral("https://example.com/1")));
        // Two loads are needed, since goBackAndWait fails straight away without an earlier page
        // and the case would never reach its own ending.
        page.session->load(QUrl(QStringLiteral("https://example.com/2")));
        const auto back = vosk::testing::startTask(vosk::testing::completion(page.session->goBackAndWait()));

        example.end(*page.engine);

        vosk::testing::finished(back);
        const std::optional<WebPageFailure> failure = back->errorAs<WebPageFailure>();
        // The failure is dereferenced below, so a missing one has to stop here. ASSERT returns
        // from the whole test, so any remaining case would not run.
        ASSERT_TRUE(failure) << back->errorText();
        // Both endings give the same kind, so only the detail text tells a failed load from an
        // ended renderer.
        EXPECT_EQ(failure->kind(), WebPageFailure::Kind::loadFailed);
        EXPECT_EQ(failure->detail(), example.message);
        EXPECT_FALSE(page.session->isLoadingPage());
    }
}

TEST(WebPageSession, TheAgentCannotGoBackWithoutHistory)
{
    SessionFixture page;
    // Nothing is loading and nothing finishes a load here, so the wait has to fail by itself and
    // not stay pending.
    const auto back = vosk::testing::finished(vosk::testing::startTask(vosk::testing::completion(page.session->goBackAndWait())));
    ASSERT_TRUE(back->errorAs<WebPageFailure>());
    EXPECT_EQ(back->errorAs<WebPageFailure>()->detail(), "There is no earlier page to go back to.");
}

TEST(WebPageSession, WaitingForTheCurrentLoadOfAnIdlePageEndsAtOnceAndSyncs)
{
    SessionFixture page;
    page.session->load(QUrl(QStringLiteral("https://example.com/")));
    page.engine->finishLoad();
    // Added after the load finished, so the session's copy of the title is still empty. Only a
    // fresh sync with the engine can pick it up.
    page.engine->titles.insert(QStringLiteral("https://example.com/"), QStringLiteral("Late title"));
    EXPECT_EQ(page.session->title(), QString());

    FakeWebPageEngine* engine = page.engine;
    const auto wait = vosk::testing::finished(
        vosk::testing::startTask(vosk::testing::completion(
            page.session->navigation().awaitCurrentLoad([engine] { return engine->isLoading(); }))));

    // The predicate reports no load, so the wait succeeds without another engine event, and it
    // refreshes the copied state on the way.
    EXPECT_FALSE(wait->error) << wait->errorText();
    EXPECT_EQ(page.session->title(), "Late title");
}

TEST(WebPageSession, AFailedPictureOfAParkedPageSaysStatic)
{
    SessionFixture page;
    page.engine->park();

    const auto picture = vosk::testing::finished(vosk::testing::startTask(page.session->snapshot(2)));

    const std::optional<WebPageFailure> failure = picture->errorAs<WebPageFailure>();
    ASSERT_TRUE(failure) << picture->errorText();
    EXPECT_EQ(failure->kind(), WebPageFailure::Kind::snapshotFailed);
    // The failure carries the page's mode along with its kind, so a caller can tell that the
    // picture failed on a parked page.
    EXPECT_EQ(failure->mode(), WebPageMode::staticPage);
}

TEST(WebPageSession, AgentScriptsRunInTheIsolatedWorld)
{
    SessionFixture page;
    // The fake answers in place of JavaScript and ignores the source text. The result, 21 times 2
    // giving 42, therefore shows that the named argument reached the engine and the value came
    // back, not that the script itself ran.
    page.engine->evaluator = [](const FakeWebPageEngine::Evaluation& call) {
        return QVariant(call.arguments.value(QStringLiteral("n")).toInt() * 2);
    };

    const auto result = vosk::testing::finished(
        vosk::testing::startTask(page.session->evaluate(QStringLiteral("return n * 2;"), {{QStringLiteral("n"), 21}})));

    EXPECT_EQ(result->value, QVariant(42));
    ASSERT_EQ(page.engine->evaluations.size(), 1u);
    EXPECT_EQ(page.engine->evaluations[0].world, WebPageWorld::isolated);
}

TEST(WebPageSession, TearDownEndsTheWaitAndStopsEveryPlacement)
{
    SessionFixture page;
    page.session->load(QUrl(QStringLiteral("https://example.com/1")));
    page.session->load(QUrl(QStringLiteral("https://example.com/2")));
    // Shown state and a host token are set first, so that finding both cleared after the tear-down
    // means something.
    page.session->setShownToUser(true);
    page.session->setShownHostToken(QUuid::createUuid());
    const auto back = vosk::testing::startTask(vosk::testing::completion(page.session->goBackAndWait()));
    const std::optional<QUrl> shownBefore = page.session->url();

    // The wait for going back is still pending here and must end as cancelled. The calls after
    // this one check that a torn-down session ignores both its own methods and later engine
    // activity.
    page.session->tearDown();
    page.session->beginAgentAction(firstActor);
    page.session->setHeldByAgent(false);
    page.engine->load(QUrl(QStringLiteral("https://example.com/3")));
    page.engine->finishLoad();

    vosk::testing::finished(back);
    EXPECT_TRUE(back->errorAs<duzudevi::CancelledError>());
    EXPECT_TRUE(page.session->isTornDown());
    EXPECT_EQ(page.tearDowns, 1);
    // Starting an action normally requests one placement, so zero shows that the call after the
    // tear-down had no such effect.
    EXPECT_EQ(page.placements, 0);
    EXPECT_EQ(page.engine->place, FakeWebPageEngine::Place::parked);
    EXPECT_TRUE(page.engine->mediaSuspended);
    EXPECT_GE(page.engine->stopCount, 1);
    EXPECT_FALSE(page.session->isShownToUser());
    EXPECT_FALSE(page.session->shownHostToken());
    // The engine did load another address after the tear-down. The session keeps the old one
    // because it no longer follows the engine.
    EXPECT_EQ(page.session->url(), shownBefore);
}

TEST(WebPageSession, ConsoleMessagesReachThePageLogWithoutQueriesInTheirSources)
{
    SessionFixture page;
    // This message has no kind, source or line, and it must still be logged.
    page.engine->postConsoleMessage(
        {{QStringLiteral("level"), QStringLiteral("warn")}, {QStringLiteral("message"), QStringLiteral("careful")}});
    page.engine->postConsoleMessage({{QStringLiteral("kind"), QStringLiteral("error")},
        {QStringLiteral("level"), QStringLiteral("error")}, {QStringLiteral("message"), QStringLiteral("boom")},
        {QStringLiteral("source"), QStringLiteral("https://example.com/app.js?token=secret#part")},
        {QStringLiteral("line"), 3}});

    const std::vector<duzudevi::RuntimeLogEntry>& entries = page.session->log().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "careful");
    // Both the query and the fragment are cut from the source, leaving scheme, host and path. The
    // report is checked as well, since it is a separate way for the text to get out.
    EXPECT_EQ(entries[1].source, "https://example.com/app.js");
    EXPECT_FALSE(page.session->log().report(10).contains(u"secret"));
}

TEST(WebPageSession, NotingAnActionRestartsTheIdleTimerOnTheBootClock)
{
    SessionFixture page;
    // A fixed clock makes the recorded time exact, so it can be compared for equality with no
    // tolerance.
    page.session->setClock([] { return std::chrono::nanoseconds(std::chrono::seconds(70)); });

    page.session->noteAgentAction();

    EXPECT_EQ(page.session->lastAction(), std::chrono::nanoseconds(std::chrono::seconds(70)));
    EXPECT_EQ(page.idleRestarts, 1);
}

TEST(WebPageSession, WaitingForTheCurrentLoadGivesAClickAMomentThenWaitsForItsLoad)
{
    for (const bool loads : {false, true}) {
        SCOPED_TRACE(loads ? "a load starts" : "nothing loads");
        SessionFixture page;
        vosk::testing::ManualSleeps sleeps;
        // Replaces real sleeping, so the test decides when the pause ends. It has to be set before
        // the wait starts, because the wait asks for its pause right away.
        page.session->setSleep(sleeps.function());
        const auto wait = vosk::testing::startTask(
            vosk::testing::completion(page.session->waitForCurrentLoad(duzudevi::CancellationToken())));
        ASSERT_EQ(sleeps.sleeps().size(), 1u);
        EXPECT_EQ(sleeps.sleeps()[0].duration, std::chrono::milliseconds(400));
        // The load starts during the pause, as it would shortly after a click. A wait that looked
        // only at the very start would find an idle page and end too early.
        if (loads)
            page.engine->load(QUrl(QStringLiteral("https://example.com/next")));

        sleeps.runOut(0);
        if (loads) {
            // With the pause over and a load running, the wait must still be pending. This polls
            // for a short real time, since a wait that ended wrongly might do so a little later.
            // When nothing loads, the end of the pause is enough to finish it.
            EXPECT_FALSE(testsupport::waitUntil([&] { return wait->finished; }, std::chrono::milliseconds(50)));
            page.engine->finishLoad();
        }

        vosk::testing::finished(wait);
        EXPECT_FALSE(wait->error) << wait->errorText();
    }
}

TEST(WebPageSession, WithoutAPlacementThePageIsDrawnAtItsSize)
{
    // Built by hand because the fixture installs a placement, and this test needs a session that
    // has none.
    auto fake = std::make_unique<FakeWebPageEngine>();
    FakeWebPageEngine* engine = fake.get();
    WebPageSession session(std::move(fake), WebPageViewport::phone, false);
    EXPECT_EQ(engine->place, FakeWebPageEngine::Place::stage);
    EXPECT_EQ(engine->stageSize, QSize(393, 852));

    // With no placement to ask, the session resizes the stage itself, swapping 393 by 852 for 852
    // by 393.
    session.setLandscape(true);

    EXPECT_EQ(engine->stageSize, QSize(852, 393));
}
