/*
 * Drives one RuntimePresentation through showing and hiding the simulator and the browser, and
 * checks the changes in WorkspaceState, the screen count, the chats released and the analytics
 * sent. The fixture replaces the outside world with recording callbacks: the clock is a member,
 * and the two animation hooks keep their completion instead of running it. A test can therefore
 * stop in the middle of an animation, look at the state, and then finish it by calling the stored
 * function. Closing reports depend on runtimeOpenedAt, which the tests set themselves.
 */
#include "Core/WorkspaceRuntime/RuntimePresentation.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Support/ScopedChatSessions.h"

#include "Storage/ChatModel.h"
#include "ScopedUserDefaults.h"

#include <gtest/gtest.h>

namespace vosk::runtime_presentation_tests {
namespace {

using duzudevi::Date;

// Keeps a copy of the properties, because the callback receives them by reference and the tests
// read them after the call.
struct Capture {
    AnalyticsEvent event;
    QVariantMap properties;
};

// One workspace's presentation over its own state, with a clock that moves
// only when told and the analytics it sends kept.
class RuntimePresentationTest : public ::testing::Test {
protected:
    // Order counts: the chat is needed for the state, and the presentation takes a reference to
    // the state, so it is made last. Services and hooks are moved in, which leaves the local
    // structs unusable afterwards.
    RuntimePresentationTest()
    {
        chat = sessions.chats().createThread(std::nullopt, QStringLiteral("Roses"));
        WorkspaceInputs inputs;
        inputs.chat = chat;
        WorkspaceStart start;
        // Answers that the chat has a page for any id, so the browser tests can present one
        // without creating a real session.
        start.chatHasBrowserPage = [](const QString&) { return true; };
        state = std::make_unique<WorkspaceState>(std::move(inputs), std::move(start));
        RuntimePresentation::Services services;
        services.simulator = &simulator;
        services.browsers = &browsers;
        services.releaseChat = [this](const QString& chatID) { released.append(chatID); };
        services.capture = [this](AnalyticsEvent event, const QVariantMap& properties) {
            captures.push_back({event, properties});
        };
        services.now = [this] { return now; };
        services.pendingAttachmentCount = [this] { return pendingAttachments; };
        RuntimePresentation::Hooks hooks;
        // Records the request and holds back the completion. A later slide replaces the stored
        // one, so settle belongs to the latest slide.
        hooks.slideBrowserLayer = [this](bool presented, double velocity, std::function<void()> settled) {
            slides.push_back({presented, velocity});
            settle = std::move(settled);
        };
        hooks.afterClosingAnimation = [this](std::function<void()> done) { closingDone = std::move(done); };
        presentation = std::make_unique<RuntimePresentation>(*state, std::move(services), std::move(hooks));
    }

    // Runs before the members are destroyed, so chat is still valid here. It removes the entry
    // kept under this chat's id outside the fixture, which would otherwise outlive the test.
    ~RuntimePresentationTest() override { ThreadScreens::remove(chat->id()); }

    // Sets size class and width together, 1200 with regular and 500 with compact, so that the two
    // agree on the layout.
    void layOut(bool sideBySide)
    {
        state->setHorizontalSizeClass(sideBySide ? WorkspaceSizeClass::regular : WorkspaceSizeClass::compact);
        state->setSideBySideWidth(sideBySide ? 1200 : 500);
    }

    // Stands in for the runtime's start. Presenting the browser does not set this moment, and
    // without it a dismissal reports nothing.
    void openRuntime(double at)
    {
        state->setRuntimeOpenedAt(Date::fromSecondsSinceReference(at));
    }

    // Picks out the closing events, so that other analytics captured on the way do not upset the
    // counts.
    std::vector<Capture> closings() const
    {
        std::vector<Capture> found;
        for (const Capture& capture : captures)
            if (capture.event == AnalyticsEvent::runtimeClosed)
                found.push_back(capture);
        return found;
    }

    struct Slide {
        bool presented;
        double velocity;
    };

    // Destruction runs from the bottom up: presentation goes first, while the state, simulator,
    // browsers and recording lists it points to are still alive. Moving it above them would leave
    // its pointers and callbacks dangling during teardown.
    testsupport::ScopedUserDefaults defaults;
    tests::ScopedChatSessions sessions;
    std::shared_ptr<duzudevi::ChatModel> chat;
    std::unique_ptr<WorkspaceState> state;
    SimulatorManager simulator;
    BrowserSessions browsers;
    QStringList released;
    std::vector<Capture> captures;
    Date now = Date::fromSecondsSinceReference(1000);
    int pendingAttachments = 0;
    std::vector<Slide> slides;
    std::function<void()> settle;
    std::function<void()> closingDone;
    std::unique_ptr<RuntimePresentation> presentation;
};

TEST_F(RuntimePresentationTest, HidingTheSimulatorReleasesTheChatOnlyWhenNoOtherScreenShowsIt)
{
    struct Case {
        bool countsItself;
        int screens;
        bool releases;
        int screensAfter;
    };
    // A screen that counts itself is taken off the total first, and the chat is released when
    // nothing remains: 1 - 1 = 0 releases, 2 - 1 = 1 does not. A screen that was not counted
    // leaves the total alone, so 0 releases and 1 keeps the chat.
    const std::vector<Case> cases{
        {true, 1, true, 0},
        {true, 2, false, 1},
        {false, 0, true, 0},
        {false, 1, false, 1},
    };
    for (const Case& row : cases) {
        released.clear();
        // The manager is shared by all rows, so the count left by the previous row is corrected by
        // the difference. The third row wants 0 and finds 1, which adds -1.
        simulator.addSimulatorScreens(row.screens - simulator.simulatorScreenCount());
        state->setShowSimulator(true);
        state->setCountsAsSimulatorScreen(row.countsItself);
        // These settings are turned on again for each row, since hiding clears them and the checks
        // below would otherwise pass without any work done.
        state->setSimulatorFullScreenPresented(true);
        state->setSimulatorAnnotationMode(true);
        state->setSimulatorColumnResumed(true);
        state->setSimulatorAnnotationStrokes({SimulatorAnnotationStroke{}});

        presentation->hideSimulator();

        EXPECT_EQ(released.size(), row.releases ? 1 : 0) << row.countsItself << row.screens;
        EXPECT_EQ(simulator.simulatorScreenCount(), row.screensAfter) << row.countsItself << row.screens;
        EXPECT_FALSE(state->showSimulator());
        EXPECT_FALSE(state->countsAsSimulatorScreen());
        EXPECT_FALSE(state->isSimulatorFullScreenPresented());
        EXPECT_FALSE(state->isSimulatorAnnotationMode());
        EXPECT_FALSE(state->isSimulatorColumnResumed());
        EXPECT_TRUE(state->simulatorAnnotationStrokes().isEmpty());
    }
}

// Closing the last screen of a remote run does what going to the
// background does; another screen that still shows it keeps it going.
TEST_F(RuntimePresentationTest, HidingTheLastScreenOfARemoteRunPausesItsStreamAndStopsItsStart)
{
    struct Case {
        SimulatorPhase before;
        int otherScreens;
        SimulatorPhase after;
    };
    // A stream that runs or is resuming becomes paused, and a start under way goes back to idle.
    // Paused and error stay as they are. With one other screen left, streaming and creating go on
    // untouched.
    const std::vector<Case> cases{
        {SimulatorPhase::streaming, 0, SimulatorPhase::paused}, {SimulatorPhase::resuming, 0, SimulatorPhase::paused},
        {SimulatorPhase::creating, 0, SimulatorPhase::idle},    {SimulatorPhase::paused, 0, SimulatorPhase::paused},
        {SimulatorPhase::error, 0, SimulatorPhase::error},      {SimulatorPhase::streaming, 1, SimulatorPhase::streaming},
        {SimulatorPhase::creating, 1, SimulatorPhase::creating},
    };
    for (const Case& row : cases) {
        // The extra one is this screen itself, which counts and is taken off by hiding, so
        // otherScreens is what remains.
        simulator.addSimulatorScreens(row.otherScreens + 1 - simulator.simulatorScreenCount());
        state->setShowSimulator(true);
        state->setCountsAsSimulatorScreen(true);
        // The phase is set after the screens are counted and just before hiding, so the change
        // seen below comes from hideSimulator.
        simulator.setPhase(row.before);

        presentation->hideSimulator();

        EXPECT_EQ(simulator.phase(), row.after) << int(row.before) << " with " << row.otherScreens << " other screens";
    }
}

TEST_F(RuntimePresentationTest, HidingAHiddenSimulatorChangesNothing)
{
    simulator.addSimulatorScreens(1);
    // showSimulator was not set, so the call must stop early. The counted flag and the total of 1
    // have to survive, or a second hide would take off a screen twice.
    state->setCountsAsSimulatorScreen(true);
    presentation->hideSimulator();
    EXPECT_TRUE(released.isEmpty());
    EXPECT_EQ(simulator.simulatorScreenCount(), 1);
    EXPECT_TRUE(state->countsAsSimulatorScreen());
}

TEST_F(RuntimePresentationTest, DismissingTheBrowserReportsTheRuntimeClosedOnceWithItsSeconds)
{
    layOut(true);
    presentation->setBrowserPresented(true, QStringLiteral("run"));
    // Set once by hand, for the first opening only; the second presentation below has no opening
    // moment and so gives no report.
    openRuntime(1000);
    // From 1000 to 1061.8 are 61.8 seconds, reported as 61.
    now = Date::fromSecondsSinceReference(1061.8);
    pendingAttachments = 2;
    state->setBrowserAnnotationMode(true);

    // The first dismissal reports and clears the opening moment. That is why the reason found is
    // "turn_started" and not the later "dismissed".
    presentation->setBrowserPresented(false, QStringLiteral("turn_started"));
    presentation->setBrowserPresented(true, QStringLiteral("run"));
    presentation->setBrowserPresented(false, QStringLiteral("dismissed"));

    const std::vector<Capture> closed = closings();
    ASSERT_EQ(closed.size(), 1u) << "the second opening set no moment";
    const QVariantMap& properties = closed.front().properties;
    EXPECT_EQ(properties.value(QStringLiteral("reason")).toString(), QStringLiteral("turn_started"));
    EXPECT_EQ(properties.value(QStringLiteral("seconds")).toLongLong(), 61);
    EXPECT_EQ(properties.value(QStringLiteral("attachment_count")).toInt(), 2);
    EXPECT_FALSE(state->runtimeOpenedAt().has_value());
    EXPECT_FALSE(state->isBrowserAnnotationMode());
    EXPECT_FALSE(state->isBrowserOverlayPresented());
}

TEST_F(RuntimePresentationTest, DismissingTheBrowserWhileTheSimulatorShowsLeavesTheRuntimeOpen)
{
    layOut(true);
    presentation->setBrowserPresented(true, QStringLiteral("run"));
    // The simulator also belongs to the runtime, so with it still showing the dismissal neither
    // reports nor clears the opening moment, and the simulator's full screen state is left alone.
    state->setShowSimulator(true);
    state->setSimulatorFullScreenPresented(true);
    openRuntime(1000);

    presentation->setBrowserPresented(false, QStringLiteral("dismissed"));

    EXPECT_TRUE(closings().empty());
    EXPECT_TRUE(state->runtimeOpenedAt().has_value());
    EXPECT_TRUE(state->isSimulatorFullScreenPresented());
}

TEST_F(RuntimePresentationTest, NarrowLayoutsSlideTheLayerAndADismissalCompletesOnceItRests)
{
    layOut(false);
    presentation->setBrowserPresented(true, QStringLiteral("run"));
    EXPECT_TRUE(state->defersBrowserProminence());
    int completions = 0;
    // The velocity of the gesture is passed on to the slide hook unchanged, as the check for 850
    // shows.
    presentation->setBrowserPresented(false, QStringLiteral("dismissed"), [&completions] { ++completions; }, 850);

    ASSERT_EQ(slides.size(), 2u);
    EXPECT_TRUE(slides[0].presented);
    EXPECT_FALSE(slides[1].presented);
    EXPECT_EQ(slides[1].velocity, 850);
    EXPECT_EQ(completions, 0) << "the layer is still sliding";
    ASSERT_TRUE(settle);
    // Plays the part of the layer coming to rest; the completion may run here and no earlier.
    settle();
    EXPECT_EQ(completions, 1);
}

TEST_F(RuntimePresentationTest, SideBySideTheColumnGoesAtOnceAndTheCompletionRuns)
{
    layOut(true);
    presentation->setBrowserPresented(true, QStringLiteral("run"));
    int completions = 0;
    // No slide takes place beside the chat, so nothing would ever call settle. The completion has
    // to run within this call.
    presentation->setBrowserPresented(false, QStringLiteral("dismissed"), [&completions] { ++completions; });
    EXPECT_TRUE(slides.empty());
    EXPECT_FALSE(state->defersBrowserProminence()) << "only a layer over the chat defers it";
    EXPECT_EQ(completions, 1);
}

TEST_F(RuntimePresentationTest, PresentingAPresentedBrowserDoesNothing)
{
    layOut(false);
    presentation->setBrowserPresented(true, QStringLiteral("run"));
    // Cleared by hand so that a repeated presentation would give itself away by setting it again,
    // besides adding a second slide.
    state->setDefersBrowserProminence(false);
    presentation->setBrowserPresented(true, QStringLiteral("run"));
    EXPECT_EQ(slides.size(), 1u);
    EXPECT_FALSE(state->defersBrowserProminence());
}

TEST_F(RuntimePresentationTest, ClosingTheSimulatorColumnTwiceDuringItsAnimationReportsOnce)
{
    state->setShowSimulator(true);
    openRuntime(1000);
    now = Date::fromSecondsSinceReference(1012);

    // Starts the animation only: the state is marked as closing while the simulator stays shown
    // until the hook's function is called.
    presentation->closeSimulatorColumn(QStringLiteral("dismissed"));
    // The completion is kept aside and the member emptied, so a second close that started another
    // animation would fill it again and be noticed.
    const std::function<void()> firstDone = closingDone;
    closingDone = nullptr;
    presentation->closeSimulatorColumn(QStringLiteral("dismissed"));
    EXPECT_FALSE(closingDone) << "a close under way is not started again";
    EXPECT_TRUE(state->isSimulatorClosing());
    EXPECT_TRUE(state->showSimulator()) << "the simulator goes when the animation is done";

    ASSERT_TRUE(firstDone);
    // Finishing the animation hides the simulator, clears the closing mark and sends the single
    // report, with 1012 - 1000 = 12 seconds.
    firstDone();
    EXPECT_FALSE(state->showSimulator());
    EXPECT_FALSE(state->isSimulatorClosing());
    ASSERT_EQ(closings().size(), 1u);
    EXPECT_EQ(closings().front().properties.value(QStringLiteral("seconds")).toLongLong(), 12);
}

} // namespace
} // namespace vosk::runtime_presentation_tests
