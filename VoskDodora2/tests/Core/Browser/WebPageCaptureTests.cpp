// Page work without a screen: loads, pictures, the agent's hold around its
// work, whole hidden captures and hidden sign-ins, over a fake engine on a
// clock the test moves.

#include "Core/Browser/PreviewPageOpening.h"
#include "Core/Browser/WebPageCapture.h"

#include "Core/Browser/WebPageFailure.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Browser/WebViewPlacement.h"
#include "Support/FakeWebPageEngine.h"
#include "Support/FakeWindowStates.h"
#include "Support/ManualMonotonicTime.h"

#include "CapturingLogger.h"
#include "RunTask.h"
#include "Support/JpegImages.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>

#include <gtest/gtest.h>

#include <memory>

using namespace vosk;
using namespace std::chrono_literals;
using vosk::testing::FakeWebPageEngine;

namespace {

QImage flat(QColor colour, QSize size = QSize(64, 40))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The end of a task the test started, run on the fake clock.
template<class T>
struct Running {
    // An optional cannot hold void, so a task without a value stores true instead. It stays empty
    // when the task fails.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr failure;
    bool done = false;
};

// Awaits the task and writes its end into the shared record, so no exception leaves this
// coroutine. The record is taken by value as a shared pointer, which keeps it alive for as long as
// the task runs, even if the test has let go of it.
template<class T>
QCoro::Task<> runInto(QCoro::Task<T> task, std::shared_ptr<Running<T>> into)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            into->value = true;
        } else {
            // Building the value in place asks no more of T than that it can be constructed from
            // the result; it need not be assignable.
            into->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        into->failure = std::current_exception();
    }
    // Set last and on both paths: it says that the task has ended, not that it succeeded. Once it
    // is true, the value or the failure is there to read.
    into->done = true;
}

// Wires a WebPageCapture to fake pages that share one hand-moved clock. The capture gets a
// callback holding this fixture's address, so the fixture has to stay where it was built. A test
// sets its picture, evaluator or load outcome, starts a task with start(), moves time by hand or
// with runUntilDone(), and then reads the record.
struct CaptureFixture {
    CaptureFixture()
        : capture([this](WebPageViewport viewport, bool landscape) { return makePage(viewport, landscape); },
                  time.sleep())
    {
    }

    // Serves the capture's hidden pages as well as pages a test makes for itself. The picture,
    // titles and evaluator are copied into the engine here, so a test has to change them before
    // the page is made. The load outcome is looked up at each load instead and may change later.
    std::unique_ptr<WebPageSession> makePage(WebPageViewport viewport, bool landscape)
    {
        auto made = std::make_unique<FakeWebPageEngine>();
        // The plain pointer is taken before the session becomes the owner of the engine.
        FakeWebPageEngine* fake = made.get();
        fake->picture = picture;
        fake->titles = titles;
        fake->evaluator = evaluator;
        engines.push_back(fake);
        auto page = std::make_unique<WebPageSession>(std::move(made), viewport, landscape);
        // The page, its placement and the capture all have to use the same fake time. One left on
        // a real clock would not follow advance(), and its timers would not run out when the test
        // expects.
        page->setClock(time.clock());
        page->setSleep(time.sleep());
        page->setPlacement(std::make_unique<WebViewPlacement>(*page, windows, time.clock(), time.sleep()));
        pages.emplace_back(page.get());
        // The engine is both sender and context, so the connection ends when it is destroyed.
        QObject::connect(fake, &FakeWebPageEngine::loadingStateChanged, fake, [this, fake] { onLoad(*fake); });
        return page;
    }

    // What the page does once a load starts.
    void onLoad(FakeWebPageEngine& fake)
    {
        // The signal also comes when loading stops, and reacting to that would answer a load that
        // is already over. An empty outcome leaves the load open.
        if (!fake.isLoading() || !loadOutcome)
            return;
        loadOutcome(fake);
    }

    // A QCoro task starts running when it is called and goes on after its handle is dropped, so
    // the handle from runInto is not kept. Settling before the return means that the test finds
    // the task at its first real wait, or already done.
    template<class T>
    std::shared_ptr<Running<T>> start(QCoro::Task<T> task)
    {
        auto into = std::make_shared<Running<T>>();
        runInto(std::move(task), into);
        vosk::testing::ManualMonotonicTime::settle();
        return into;
    }

    // Moves the clock a second at a time until the task ends, giving work
    // on other threads (the JPEG) a moment between the steps.
    template<class T>
    void runUntilDone(const std::shared_ptr<Running<T>>& running, std::chrono::seconds limit = 60s)
    {
        // Real time is offered before fake time is spent: each round waits up to 50 ms and only
        // then moves the clock by 1 s. Moving it first could run out a time limit while another
        // thread is still encoding. With the default limit of 60 s this gives up after 60 rounds,
        // about 3 s of real waiting.
        for (std::chrono::seconds waited{0}; waited < limit; waited += 1s) {
            if (testsupport::waitUntil([&] { return running->done; }, 50ms))
                break;
            time.advance(1s);
        }
        ASSERT_TRUE(running->done);
    }

    // Throws the task's own failure again, so an unexpected one appears in the test with its real
    // type. Call it only once the task is done, since it reads the value without a check.
    template<class T>
    T result(const std::shared_ptr<Running<T>>& running)
    {
        if (running->failure)
            std::rethrow_exception(running->failure);
        return *running->value;
    }

    // The order of the members matters: the capture is built from the clock and may call makePage,
    // which uses the others. Being last, it is created after them and destroyed before them.
    vosk::testing::ManualMonotonicTime time;
    vosk::testing::FakeWindowStates windows;
    std::optional<QImage> picture = flat(Qt::white);
    QHash<QString, QString> titles{{QStringLiteral("https://example.com/page"), QStringLiteral("Example page")}};
    // Settles at once; none leaves every script unanswered.
    std::function<QVariant(const FakeWebPageEngine::Evaluation&)> evaluator
        = [](const FakeWebPageEngine::Evaluation&) { return QVariant(true); };
    // Finishes every load at once unless the test says otherwise.
    std::function<void(FakeWebPageEngine&)> loadOutcome = [](FakeWebPageEngine& fake) {
        // Queued, so the load ends in a later turn of the event loop and not inside the signal
        // that announced its start. With the engine as context, the call is dropped if the engine
        // is destroyed first.
        QMetaObject::invokeMethod(&fake, [&fake] { fake.finishLoad(); }, Qt::QueuedConnection);
    };
    // Guarded pointers: they turn null when the session deletes its engine or the capture its
    // page, which is how the tests see that a page is gone.
    std::vector<QPointer<FakeWebPageEngine>> engines;
    std::vector<QPointer<WebPageSession>> pages;
    WebPageCapture capture;
};

const QUrl pageAddress(QStringLiteral("https://example.com/page"));

WebPageCapture::Request requestFor(QUrl url)
{
    return WebPageCapture::Request{url, false, WebPageViewport::desktop,
                                   ToolCallContext{std::nullopt, QStringLiteral("run"), QStringLiteral("chat")}};
}

// Rethrowing is the way to look inside an exception pointer. No failure and a failure of another
// type both give no value, so comparing with an expected failure catches either.
std::optional<WebPageFailure> failureOf(const std::exception_ptr& failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const WebPageFailure& pageFailure) {
        return pageFailure;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

TEST(WebPageCapture, AHiddenCaptureLoadsPicturesAndTearsItsPageDown)
{
    CaptureFixture fixture;
    // Set before the capture starts, because the hidden page copies it when it is made.
    fixture.picture = flat(QColor(30, 90, 200), QSize(640, 400));
    const auto running = fixture.start(fixture.capture.capture(requestFor(pageAddress)));
    fixture.runUntilDone(running);
    const WebPageCapture::Rendering rendering = fixture.result(running);

    EXPECT_EQ(rendering.title, "Example page");
    EXPECT_EQ(rendering.url, "https://example.com/page");
    // The page size is the desktop viewport's and not the picture's, which stays at the 640 by 400
    // the engine delivered.
    EXPECT_EQ(rendering.pageSize, QSize(1280, 800));
    EXPECT_EQ(rendering.mode, WebPageMode::full);
    EXPECT_TRUE(rendering.isBlank);
    EXPECT_EQ(vosk::tests::decodedJpeg(rendering.image).size(), QSize(640, 400));

    // The page is gone once the capture ends, its engine with it.
    ASSERT_EQ(fixture.engines.size(), 1u);
    // Objects released with deleteLater go away when this event is delivered. Sending it here
    // makes the null checks below independent of when an event loop next runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fixture.pages[0].isNull());
    EXPECT_TRUE(fixture.engines[0].isNull());
}

TEST(WebPageCapture, ACaptureWhoseLoadFailsOrTimesOutStillTearsItsPageDown)
{
    struct Case {
        const char* what;
        std::function<void(FakeWebPageEngine&)> outcome;
        WebPageFailure failure;
    };
    // The second outcome does nothing, so that load ends through its time limit, well within the
    // 60 s that runUntilDone allows.
    const std::vector<Case> cases{
        {"the navigation fails",
         [](FakeWebPageEngine& fake) {
             QMetaObject::invokeMethod(
                 &fake, [&fake] { fake.failLoad(QStringLiteral("The server refused the connection.")); },
                 Qt::QueuedConnection);
         },
         WebPageFailure::loadFailed(QStringLiteral("The server refused the connection."))},
        {"the page never finishes", [](FakeWebPageEngine&) {}, WebPageFailure::loadTimedOut(WebPageMode::full)},
    };
    for (const Case& example : cases) {
        CaptureFixture fixture;
        fixture.loadOutcome = example.outcome;
        const auto running = fixture.start(fixture.capture.capture(requestFor(pageAddress)));
        fixture.runUntilDone(running);
        EXPECT_EQ(failureOf(running->failure), example.failure) << example.what;
        ASSERT_EQ(fixture.engines.size(), 1u);
        const QPointer<FakeWebPageEngine> engine = fixture.engines[0];
        // The deletion may still be pending at this point, so an engine that is already gone and
        // one that is parked both count as torn down. The same holds for the page in the next
        // check.
        EXPECT_TRUE(!engine || engine->place == FakeWebPageEngine::Place::parked) << example.what;
        EXPECT_TRUE(fixture.pages[0].isNull() || fixture.pages[0]->isTornDown()) << example.what;
    }
}

TEST(WebPageCapture, TheLoadTimesOutAfterTwentySeconds)
{
    CaptureFixture fixture;
    fixture.loadOutcome = [](FakeWebPageEngine&) {};
    std::unique_ptr<WebPageSession> page = fixture.makePage(WebPageViewport::desktop, false);
    const auto running = fixture.start(fixture.capture.load(page.get(), pageAddress));
    // One second short of the limit the load must still be waiting; the next step lands on exactly
    // 20 s.
    fixture.time.advance(19s);
    EXPECT_FALSE(running->done);
    fixture.time.advance(1s);
    ASSERT_TRUE(running->done);
    EXPECT_EQ(failureOf(running->failure), WebPageFailure::loadTimedOut(WebPageMode::full));
}

TEST(WebPageCapture, APageThatNeverSettlesIsPicturedEightSecondsLater)
{
    CaptureFixture fixture;
    // Cleared before makePage, which copies it. Without an evaluator no script is answered, so the
    // page never reports that it has settled.
    fixture.evaluator = nullptr;
    std::unique_ptr<WebPageSession> page = fixture.makePage(WebPageViewport::desktop, false);
    const auto running = fixture.start(fixture.capture.render(page.get(), false, QString()));
    fixture.time.advance(7s);
    EXPECT_FALSE(running->done);
    // At 7 s no picture may have been asked for. At 8 s the wait is given up and the picture is
    // taken anyway.
    EXPECT_TRUE(fixture.engines[0]->snapshotRequests.empty());
    fixture.time.advance(1s);
    // The clock needs no further step, but the JPEG is made on another thread, so the end has to
    // be waited for in real time.
    ASSERT_TRUE(testsupport::waitUntil([&] { return running->done; }));
    // A page that does not settle is no failure; it is pictured as it stands.
    EXPECT_FALSE(running->failure);
    EXPECT_EQ(fixture.engines[0]->snapshotRequests.size(), 1u);
}

TEST(WebPageCapture, APictureThatFailsIsASnapshotFailureOfThePagesMode)
{
    CaptureFixture fixture;
    fixture.picture.reset();
    std::unique_ptr<WebPageSession> page = fixture.makePage(WebPageViewport::desktop, false);
    // Parking the engine is what changes the page's mode: the failure below names staticPage,
    // where a page on the stage would name full.
    page->engine().park();
    const auto running = fixture.start(fixture.capture.render(page.get(), false, QString()));
    fixture.runUntilDone(running);
    EXPECT_EQ(failureOf(running->failure), WebPageFailure::snapshotFailed(WebPageMode::staticPage));
}

TEST(WebPageCapture, ARenderKeepsItsPictureAsTheLatestFrameAndReportsPixelsAndConsole)
{
    CaptureFixture fixture;
    QImage drawn = flat(Qt::white);
    // A single black pixel, so the rendering must not be marked blank.
    drawn.setPixelColor(5, 5, Qt::black);
    fixture.picture = drawn;
    std::unique_ptr<WebPageSession> page = fixture.makePage(WebPageViewport::desktop, false);
    FakeWebPageEngine& engine = *fixture.engines[0];
    engine.postConsoleMessage({{QStringLiteral("level"), QStringLiteral("log")},
                               {QStringLiteral("message"), QStringLiteral("hello from the page")}});

    // With true, an ordinary log line is left out and the console comes back empty. The second
    // render passes false and gets the same message, which shows that the first one filtered it
    // and did not consume it. The last argument becomes the note of the stored frame.
    const auto onlyUncaught = fixture.start(fixture.capture.render(page.get(), true, QStringLiteral("clicked")));
    fixture.runUntilDone(onlyUncaught);
    const WebPageCapture::Rendering quiet = fixture.result(onlyUncaught);
    EXPECT_FALSE(quiet.isBlank);
    EXPECT_EQ(quiet.console, "");
    ASSERT_TRUE(page->latestFrame());
    EXPECT_EQ(page->latestFrame()->note, "clicked");
    EXPECT_EQ(page->latestFrame()->image, drawn);
    ASSERT_EQ(engine.snapshotRequests.size(), 1u);
    EXPECT_EQ(engine.snapshotRequests[0], std::pair(QSize(1280, 800), 2.0));

    // The fake engine hands its picture over (moves it) with each snapshot.
    engine.picture = drawn;
    const auto everything = fixture.start(fixture.capture.render(page.get(), false, QString()));
    fixture.runUntilDone(everything);
    EXPECT_TRUE(fixture.result(everything).console.contains(QStringLiteral("hello from the page")));
}

TEST(WebPageCapture, DrivingHoldsThePageWhileTheWorkRunsAndReleasesItOnEveryEnd)
{
    CaptureFixture fixture;
    std::unique_ptr<WebPageSession> page = fixture.makePage(WebPageViewport::desktop, false);
    const ToolCallContext actor{std::nullopt, QStringLiteral("run"), QStringLiteral("chat")};
    bool busyInside = false;
    // The lambda is a coroutine whose captures live in the function object, so that object has to
    // outlive the run. Here it is a local of the test. The page comes as a guarded pointer because
    // it can end while the work runs.
    WebPageCapture::Work<int> work = [&](QPointer<WebPageSession> driven) -> QCoro::Task<int> {
        busyInside = driven->isBusy();
        co_return 7;
    };
    const auto running = fixture.start(WebPageCapture::drive<int>(page.get(), actor, work));
    fixture.runUntilDone(running);
    EXPECT_EQ(fixture.result(running), 7);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(page->isBusy());
    // Busy ends with the work, but the hold does not: the page remains the agent's and the rest
    // timer is started.
    EXPECT_TRUE(page->isHeldByAgent());
    EXPECT_EQ(page->lastActor(), actor);
    // The work ends without waiting, so the moment noted for the action is still the clock's
    // present time.
    EXPECT_EQ(page->lastAction(), fixture.time.now());
    EXPECT_TRUE(WebViewPlacement::of(*page)->hasRestTimer());

    WebPageCapture::Work<int> failing = [](QPointer<WebPageSession>) -> QCoro::Task<int> {
        throw WebPageFailure::scriptFailed(QStringLiteral("boom"));
        // Never reached, but a co_return makes the lambda a coroutine, so the exception ends up in
        // the task and is not thrown at the call.
        co_return 0;
    };
    const auto failed = fixture.start(WebPageCapture::drive<int>(page.get(), std::nullopt, failing));
    fixture.runUntilDone(failed);
    EXPECT_EQ(failureOf(failed->failure), WebPageFailure::scriptFailed(QStringLiteral("boom")));
    EXPECT_FALSE(page->isBusy());
    // The second run had no actor, and that must not wipe out the one noted before.
    EXPECT_EQ(page->lastActor(), actor);
}

TEST(WebPageCapture, WorkThatCouldNotFinishInTheBackgroundIsLogged)
{
    struct Case {
        WebPageFailure failure;
        bool logged;
    };
    // The mode decides and not the kind of failure alone: the same load timeout is logged for a
    // static page and not for a full one. A script error carries no such mode and is not logged.
    const std::vector<Case> cases{
        {WebPageFailure::loadTimedOut(WebPageMode::staticPage), true},
        {WebPageFailure::snapshotFailed(WebPageMode::staticPage), true},
        {WebPageFailure::scriptTimedOut(WebPageMode::staticPage), true},
        {WebPageFailure::loadTimedOut(WebPageMode::full), false},
        {WebPageFailure::scriptFailed(QStringLiteral("boom")), false},
    };
    for (const Case& example : cases) {
        // A new logger for each case, so the counts do not add up. It is declared before the
        // fixture and therefore still catches events while the fixture is torn down.
        testsupport::ScopedCapturingLogger logger;
        CaptureFixture fixture;
        std::unique_ptr<WebPageSession> page = fixture.makePage(WebPageViewport::desktop, false);
        const WebPageFailure failure = example.failure;
        WebPageCapture::Work<void> work = [failure](QPointer<WebPageSession>) -> QCoro::Task<> {
            throw failure;
            co_return;
        };
        const auto running = fixture.start(WebPageCapture::drive<void>(page.get(), std::nullopt, work));
        fixture.runUntilDone(running);
        const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("web_page_render"));
        ASSERT_EQ(events.size(), example.logged ? 1 : 0) << failure.message().toStdString();
        if (example.logged) {
            EXPECT_EQ(events[0].message, "A web page could not be finished in the background");
            // The logged failure has to name the mode, so that the entry shows the page was
            // static.
            EXPECT_TRUE(events[0].field(QStringLiteral("failure")).endsWith(QStringLiteral("(static)")));
        }
    }
}

TEST(WebPageCapture, APageEndedWhileTheAgentWorksIsReleasedButNotPlacedAgain)
{
    CaptureFixture fixture;
    std::unique_ptr<WebPageSession> page = fixture.makePage(WebPageViewport::desktop, false);
    auto release = std::make_shared<duzudevi::FirstOutcome<void>>();
    WebPageCapture::Work<void> work = [release](QPointer<WebPageSession>) -> QCoro::Task<> {
        // Kept in a local so that the future lives in the coroutine frame across the wait.
        const QFuture<void> released = release->future();
        co_await released;
    };
    const auto running = fixture.start(WebPageCapture::drive<void>(page.get(), std::nullopt, work));
    // start() returns with the work waiting at the gate, so the page is busy and its engine on the
    // stage. That is the state the teardown has to interrupt.
    ASSERT_TRUE(page->isBusy());
    ASSERT_EQ(fixture.engines[0]->place, FakeWebPageEngine::Place::stage);

    // The teardown comes first and the work ends only afterwards, so the release meets a page that
    // is already over. It still clears busy, but notes no action, starts no rest timer and leaves
    // the engine parked.
    page->tearDown();
    release->settle();
    fixture.runUntilDone(running);
    EXPECT_FALSE(running->failure);
    EXPECT_FALSE(page->isBusy());
    EXPECT_FALSE(page->lastAction());
    EXPECT_FALSE(WebViewPlacement::of(*page)->hasRestTimer());
    EXPECT_EQ(fixture.engines[0]->place, FakeWebPageEngine::Place::parked);
}

TEST(PreviewPageOpening, ASignInLinkOpensOnlyInAHiddenPageAndTheKeptPageGetsThePlainPage)
{
    const QUrl page(QStringLiteral("https://shop.preview.example/docs"));
    const QUrl signIn(QStringLiteral("https://shop.preview.example/__tarnwick/preview-signin?token=tok&next=/docs"));
    struct Case {
        const char* what;
        std::optional<QUrl> signIn;
        bool signInLoads;
        // The addresses that hidden pages are expected to load. The plain page is never among
        // them: the caller gets it back to open in the kept page.
        std::vector<QUrl> hiddenLoads;
        int warnings;
    };
    // A failing sign-in costs one warning and nothing else. Without a link no hidden page is made,
    // so signInLoads has no effect in the last row.
    const Case cases[] = {
        {"a preview with a token", signIn, true, {signIn}, 0},
        {"the sign-in page fails", signIn, false, {signIn}, 1},
        {"no preview, or no token", std::nullopt, true, {}, 0},
    };
    for (const Case& example : cases) {
        testsupport::ScopedCapturingLogger logger;
        CaptureFixture fixture;
        if (!example.signInLoads)
            fixture.loadOutcome = [](FakeWebPageEngine& fake) {
                QMetaObject::invokeMethod(
                    &fake, [&fake] { fake.failLoad(QStringLiteral("The server refused the connection.")); },
                    Qt::QueuedConnection);
            };
        // The hidden page is gone by the end: what it loaded is noted as it loads.
        auto hiddenLoads = std::make_shared<std::vector<QUrl>>();
        // Wraps whichever outcome was chosen above, so it has to come after that choice. The old
        // function is copied into the capture before the assignment replaces it; captured by
        // reference, it would call itself without end.
        fixture.loadOutcome = [hiddenLoads, outcome = fixture.loadOutcome](FakeWebPageEngine& fake) {
            // Called as the load starts, when the newest entry is the address being loaded.
            hiddenLoads->push_back(fake.loads.back());
            outcome(fake);
        };
        const std::optional<QUrl> given = example.signIn;
        // This lambda is a coroutine too, and its captures stay valid because the opening that
        // holds it is a local that outlives the run.
        const PreviewPageOpening opening(
            [page, given](QUrl, std::optional<QString>) -> QCoro::Task<PreviewSignIn::BrowsingLinks> {
                co_return PreviewSignIn::BrowsingLinks{page, given};
            },
            &fixture.capture);
        const auto running = fixture.start(opening.pageToOpen(page, QStringLiteral("chat")));
        fixture.runUntilDone(running);

        // The same in all three cases: even when the sign-in fails, the answer is the plain page
        // without the token.
        EXPECT_EQ(fixture.result(running), page) << example.what;
        EXPECT_EQ(*hiddenLoads, example.hiddenLoads) << example.what;
        // One hidden page for each expected load, and none when there is no sign-in link.
        ASSERT_EQ(fixture.pages.size(), example.hiddenLoads.size()) << example.what;
        for (const QPointer<WebPageSession>& hidden : fixture.pages)
            EXPECT_TRUE(hidden.isNull() || hidden->isTornDown()) << example.what;
        const QList<testsupport::CapturedEvent> warnings = logger->eventsWithAction(QStringLiteral("preview_signin"));
        EXPECT_EQ(warnings.size(), example.warnings) << example.what;
        // No event may carry the token in its message. The search text is also the start of the
        // word "token", so a log message that uses that word fails here as well.
        for (const testsupport::CapturedEvent& event : logger->events())
            EXPECT_FALSE(event.message.contains(QStringLiteral("tok"))) << example.what;
    }
}
