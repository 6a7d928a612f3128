/*
 * Follows a simulator run from the tap on Run, through the column that opens for it, to its end in
 * a shown session, a prompt for the agent or an answer on the Run bar. In the fixture the build is
 * a coroutine that waits on a promise, so a test can look at the state while the run is starting
 * and then let it answer. Column targets, open requests and Run bars live in shared objects
 * outside the fixture, which is why several tests clear them at the end. The last tests cover
 * LocalSimulatorSessions and LocalIOSRuns directly, without a workspace.
 */
#include "Core/WorkspaceRuntime/SimulatorRunStart.h"

#include "Core/LocalRuns/IOSRunColumns.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Support/FakeLocalSimulatorSession.h"
#include "Support/ScopedChatSessions.h"

#include "Storage/ChatModel.h"
#include "RunTask.h"
#include "ScopedUserDefaults.h"

#include <QCoroFuture>
#include <QPromise>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::simulator_run_start_tests {
namespace {

WorkspaceInputs inputsFor(std::shared_ptr<duzudevi::ChatModel> chat)
{
    WorkspaceInputs inputs;
    inputs.chat = std::move(chat);
    return inputs;
}

// Returns equal values on every call, so tests can compare a recorded repository with a fresh one.
ScopedRepository appRepository()
{
    ScopedRepository repository;
    repository.key = QStringLiteral("Lantern");
    repository.url = QStringLiteral("/projects/Harbour/Lantern");
    repository.owner = QStringLiteral("/projects/Harbour");
    repository.ownerKey = QStringLiteral("Lantern");
    return repository;
}

// Every service records its call in a member of the fixture. The answer of the build is a member
// too, which a test can replace before it starts a run.
class SimulatorRunStartTest : public ::testing::Test {
protected:
    // The promise has to be started before the builds wait on it. Once finished it stays finished,
    // so later runs in the same test pass the wait without being held.
    SimulatorRunStartTest() { buildEnds.start(); }

    SimulatorRunStart::Services services()
    {
        SimulatorRunStart::Services out;
        out.sessions = &sessions;
        // The build holds until the test lets it answer.
        out.startRun = [this](ScopedRepository repository, QString chatID) -> QCoro::Task<LocalIOSRuns::Outcome> {
            // Recorded before the wait, so a test sees that the run was started while the build is
            // still held.
            startedRepositories.push_back(repository);
            startedChats.push_back(chatID);
            const QFuture<void> ended = buildEnds.future();
            co_await ended;
            // Read after the wait, so what counts is the answer set at the time the build ends.
            co_return answer;
        };
        out.showRun = [this](LocalIOSRuns::Outcome::Up up, QString chatID) -> QCoro::Task<std::shared_ptr<LocalSimulatorSession>> {
            // Keeps only the device and the chat, which is enough to tell which simulator was to
            // be shown where.
            shownRuns.push_back({up.device, chatID});
            co_return session;
        };
        out.askAgent = [this](const QString& prompt) { prompts.push_back(prompt); };
        out.capture = [this](AnalyticsEvent event, const QVariantMap& properties) {
            events.push_back(wireName(event));
            // Checked on each event, so every test that opens a column also proves that no
            // properties are sent along.
            EXPECT_TRUE(properties.isEmpty());
        };
        out.closeOtherColumns = [this] { ++columnClosings; };
        out.closeColumn = [this](const QString& reason) {
            closeReasons.push_back(reason);
            // Hides the simulator as well as noting the reason, so a test can follow the closing
            // in the state.
            state.setShowSimulator(false);
        };
        return out;
    }

    testsupport::ScopedUserDefaults defaults;
    tests::ScopedChatSessions chatSessions;
    std::shared_ptr<duzudevi::ChatModel> chatModel = chatSessions.chats().createThread(std::nullopt, QStringLiteral("Tide"));
    WorkspaceState state{inputsFor(chatModel), WorkspaceStart{}};
    LocalSimulatorSessions sessions;
    QPromise<void> buildEnds;
    std::vector<ScopedRepository> startedRepositories;
    std::vector<QString> startedChats;
    std::vector<QString> events;
    int columnClosings = 0;
    std::vector<QString> closeReasons;
    // Unless a test changes it, a run ends without coming up, so no session is shown and the agent
    // is not asked.
    LocalIOSRuns::Outcome answer{LocalIOSRuns::Outcome::NeedsXcode{XcodeProblem::unavailableHere()}};
    const LocalIOSRuns::Outcome::Up up{QStringLiteral("Lantern"), QStringLiteral("iPhone 17 Pro"), QStringLiteral("UDID-7"),
                                       QStringLiteral("com.acme.lantern"), false, QString()};
    std::shared_ptr<LocalSimulatorSession> session =
        std::make_shared<tests::FakeLocalSimulatorSession>(SimulatorPick{"iPhone-17-Pro", "iOS-26-0", "iPhone 17 Pro", SimulatorFamily::iPhone});
    std::vector<std::pair<QString, QString>> shownRuns;
    std::vector<QString> prompts;
    // Built after the members that its services use, and destroyed before them.
    SimulatorRunStart runStart{state, services()};
    const SimulatorSessionStore::SimulatorRunTarget target{duzudevi::AgentScope{}, appRepository()};
};

TEST_F(SimulatorRunStartTest, TheColumnOpensAtOnceAndTheRunStartsUntilItAnswers)
{
    // In the compact size the runtime lies over the chat, so closeOtherColumns must not be called.
    state.setHorizontalSizeClass(WorkspaceSizeClass::compact);
    runStart.start(target);
    EXPECT_TRUE(state.showSimulator());
    EXPECT_EQ(state.simulatorTarget(), target);
    EXPECT_TRUE(state.runtimeOpenedAt());
    EXPECT_EQ(events, std::vector<QString>{"simulator_opened"});
    EXPECT_EQ(columnClosings, 0) << "over the chat no column makes way";
    EXPECT_TRUE(sessions.isStarting(state.chatID()));
    // The column and the starting mark are checked before this wait, which shows that they do not
    // depend on the build having begun.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !startedChats.empty(); }));
    EXPECT_EQ(startedChats.front(), state.chatID());
    EXPECT_EQ(startedRepositories.front(), appRepository());

    buildEnds.finish();
    // The starting mark goes when the answer comes. The column stays, because the fixture's
    // startRun, unlike LocalIOSRuns, does not drop the target.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !sessions.isStarting(state.chatID()); }));
    EXPECT_TRUE(state.showSimulator()) << "the column closes only when LocalIOSRuns drops its target";
    EXPECT_TRUE(closeReasons.empty());
}

// The second showColumn only swaps the target: the opening time stays the same and no second event
// is sent.
TEST_F(SimulatorRunStartTest, BesideTheChatTheOtherColumnsMakeWayAndAShownSimulatorOpensNoSecondTime)
{
    state.setHorizontalSizeClass(WorkspaceSizeClass::regular);
    runStart.showColumn(target);
    EXPECT_EQ(columnClosings, 1);
    const std::optional<duzudevi::Date> opened = state.runtimeOpenedAt();

    SimulatorSessionStore::SimulatorRunTarget other = target;
    other.repository.key = QStringLiteral("Beacon");
    runStart.showColumn(other);
    EXPECT_EQ(state.simulatorTarget(), other);
    EXPECT_EQ(state.runtimeOpenedAt(), opened) << "the runtime was open already";
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SimulatorRunStartTest, ARunThatComesUpIsShownAndOneWithNothingToBuildGoesToTheAgent)
{
    // Set before the start, since the build reads it as soon as the promise is finished.
    answer = LocalIOSRuns::Outcome{up};
    runStart.start(target);
    EXPECT_EQ(LocalIOSRuns::columnTarget(state.chatID()), target) << "the column's target outlives the window";
    buildEnds.finish();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shownRuns.empty(); }));
    EXPECT_EQ(shownRuns.front(), std::make_pair(QStringLiteral("UDID-7"), state.chatID()));
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(state.showSimulator());
    EXPECT_TRUE(closeReasons.empty()) << "a run that came up keeps its column";

    answer = LocalIOSRuns::Outcome{LocalIOSRuns::Outcome::NeedsProject{}};
    runStart.start(target);
    // No second finish is needed: the promise ended with the first run, so this build answers
    // without being held.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !prompts.empty(); }));
    EXPECT_EQ(prompts.front(),
              "Run Lantern. Nothing says how to build it yet: no single Xcode project and scheme were found. Work out the "
              "workspace or project and the scheme, and run it with run_app. Fix only what stops it from running, and stop "
              "as soon as it is up.");
    // Besides the prompt, the chat remembers the key of the run it waits for, the one handed to
    // the agent.
    EXPECT_EQ(LocalIOSRuns::RunColumns::shared().waitingToOpen(state.chatID()), LocalRuns::runKey(target.repository));
    EXPECT_FALSE(sessions.isStarting(state.chatID()));
    // Clears the shared column target, which would otherwise outlive this test's chat.
    LocalIOSRuns::closeColumn(state.chatID());
}

TEST_F(SimulatorRunStartTest, TheColumnShowsTheTargetSetForItsChatAndClosesWhenTheTargetGoes)
{
    SimulatorSessionStore::SimulatorRunTarget other = target;
    other.repository.key = QStringLiteral("Beacon");
    // Targets are kept by chat, so this one must leave the fixture's workspace alone.
    LocalIOSRuns::setColumnTarget(QStringLiteral("another chat"), other);
    EXPECT_FALSE(state.showSimulator()) << "another chat's target";
    LocalIOSRuns::closeColumn(QStringLiteral("another chat"));

    LocalIOSRuns::setColumnTarget(state.chatID(), target);
    EXPECT_TRUE(state.showSimulator());
    EXPECT_EQ(state.simulatorTarget(), target);
    // Dropping the target is how a run that ended takes its column along; the workspace closes it
    // with the reason checked below.
    LocalIOSRuns::dropColumnTarget(state.chatID());
    EXPECT_EQ(closeReasons, std::vector<QString>{"run_ended"});
    EXPECT_FALSE(state.showSimulator());

    LocalIOSRuns::setColumnTarget(state.chatID(), other);
    EXPECT_EQ(state.simulatorTarget(), other);
    // Hidden by hand first, so the drop that follows finds nothing to close and the count of
    // reasons stays at one.
    state.setShowSimulator(false);
    LocalIOSRuns::dropColumnTarget(state.chatID());
    EXPECT_EQ(closeReasons.size(), 1u) << "a closed column is not closed again";
}

// The person's Run through LocalIOSRuns itself: on this computer it cannot
// come up, which is known before anything shows, so no column opens (nor
// makes the other columns go) only to close again; the answer is on the
// Run bar.
TEST_F(SimulatorRunStartTest, APersonsRunWhereXcodeCannotRunOpensNoColumnAndLeavesItsAnswerOnTheRunBar)
{
    // A state of its own on a new chat, so that the fixture's runStart, which serves the other
    // chat, takes no part in this run.
    WorkspaceState shown{inputsFor(chatSessions.chats().createThread(std::nullopt, QStringLiteral("Reef"))), WorkspaceStart{}};
    shown.setHorizontalSizeClass(WorkspaceSizeClass::regular);
    std::vector<QString> opened;
    int otherColumnsClosed = 0;
    // Takes the application's own services instead of the fixture's; only the closing of the
    // column is replaced further down, to record its reason.
    SimulatorRunStart::Services application = SimulatorRunStart::Services::application(
        [&](AnalyticsEvent event, const QVariantMap&) { opened.push_back(wireName(event)); }, [&] { ++otherColumnsClosed; });
    std::vector<QString> reasons;
    application.closeColumn = [&](const QString& reason) {
        reasons.push_back(reason);
        shown.setShowSimulator(false);
    };
    // Once true it stays true, so a column that opened and closed again between two checks would
    // still be caught.
    bool everShown = false;
    QObject::connect(&shown, &WorkspaceState::changed, [&] { everShown = everShown || shown.showSimulator(); });
    SimulatorRunStart personsStart{shown, application};
    personsStart.start(target);

    ASSERT_TRUE(testsupport::waitUntil([&] { return LocalRuns::shared().bar(shown.chatID()).has_value(); }));
    const std::optional<RunBar> bar = LocalRuns::shared().bar(shown.chatID());
    // Copied first and then removed from the shared object, so the bar is not left behind for
    // other tests.
    LocalRuns::shared().setBar(shown.chatID(), std::nullopt);
    EXPECT_EQ(bar->phase, RunBar::Phase{RunBar::Setup{XcodeProblem::unavailableHere()}});
    EXPECT_FALSE(everShown) << "the simulator column opened for a run that cannot start here";
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(otherColumnsClosed, 0) << "the other columns made way for no column";
    EXPECT_TRUE(reasons.empty());
    EXPECT_EQ(LocalIOSRuns::columnTarget(shown.chatID()), std::nullopt);
    // Waits for the run to be over before the locals go out of scope, because the service
    // callbacks hold references to them.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !LocalSimulatorSessions::shared().isStarting(shown.chatID()); }));
}

TEST_F(SimulatorRunStartTest, AnAppearingWorkspaceStartsAShownRunAgainUnlessItEndedWithoutComingUp)
{
    runStart.start(target);
    buildEnds.finish();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sessions.isStarting(state.chatID()); }));
    // The column still shows and its target is still set, so appearing starts the run a second
    // time.
    runStart.appeared();
    ASSERT_TRUE(testsupport::waitUntil([&] { return startedChats.size() == 2; })) << "nothing starts or shows the run";

    // Stands for a run that ended without coming up. Appearing again must then start nothing, or
    // the same failure would repeat with every visit.
    LocalIOSRuns::dropColumnTarget(state.chatID());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sessions.isStarting(state.chatID()); }));
    runStart.appeared();
    // A run started by mistake would get the chance to be recorded here, before the count is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(startedChats.size(), 2u) << "its answer stays on the Run bar";
    LocalIOSRuns::closeColumn(state.chatID());
}

TEST_F(SimulatorRunStartTest, TheAgentsRunOpensInTheWorkspaceOfItsChatOnly)
{
    LocalIOSRuns::RunColumns& columns = LocalIOSRuns::RunColumns::shared();
    // A request for a different chat has to stay in place, since taking it here would keep it from
    // the workspace it is meant for.
    columns.setOpenRequest(LocalIOSRuns::OpenRequest{QUuid::createUuid(), QStringLiteral("another chat"), appRepository(), up});
    EXPECT_TRUE(columns.openRequest()) << "another chat's workspace takes it";
    // No wait stands between this and the next check, so the request must be taken within the call
    // that sets it, while the session is shown only later.
    columns.setOpenRequest(LocalIOSRuns::OpenRequest{QUuid::createUuid(), state.chatID(), appRepository(), up});
    EXPECT_FALSE(columns.openRequest()) << "taken before it is acted on";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shownRuns.empty(); }));
    EXPECT_EQ(shownRuns.front().first, QStringLiteral("UDID-7"));
    EXPECT_TRUE(state.showSimulator());
    EXPECT_EQ(state.simulatorTarget()->repository, appRepository());
    LocalIOSRuns::closeColumn(state.chatID());
}

TEST(LocalSimulatorSessions, ErasingEndsTheSessionFirstAndWithoutOneDoesNothing)
{
    LocalSimulatorSessions sessions;
    auto session = std::make_shared<tests::FakeLocalSimulatorSession>(
        SimulatorPick{"iPad-Air", "iOS-18-0", "iPad Air", SimulatorFamily::iPad});
    sessions.attach(QStringLiteral("chat-a"), session);
    // Connected after the attach, so the list holds only the changes that come from erasing.
    QStringList changed;
    QObject::connect(&sessions, &LocalSimulatorSessions::sessionChanged, [&](const QString& chat) { changed.append(chat); });

    // This chat has no session, so the call must end quietly and must not reach the session of the
    // other chat.
    testsupport::runTask(sessions.eraseSimulator(QStringLiteral("chat-b")));
    EXPECT_EQ(session->erases(), 0);
    testsupport::runTask(sessions.eraseSimulator(QStringLiteral("chat-a")));
    EXPECT_EQ(session->erases(), 1);
    EXPECT_EQ(sessions.session(QStringLiteral("chat-a")), nullptr);
    // A single entry: the erased chat is reported once and the chat without a session not at all.
    EXPECT_EQ(changed, QStringList{"chat-a"});
}

TEST(LocalSimulatorSessions, ForgettingAChatDropsItsSimulatorAndItsStartingRunsOnly)
{
    LocalSimulatorSessions sessions;
    const SimulatorPick pick{"iPhone-16", "iOS-18-0", "iPhone 16", SimulatorFamily::iPhone};
    sessions.attach(QStringLiteral("gone"), std::make_shared<tests::FakeLocalSimulatorSession>(pick));
    sessions.attach(QStringLiteral("kept"), std::make_shared<tests::FakeLocalSimulatorSession>(pick));
    // Both chats start a run under the same path, so forgetting one of them has to go by the chat
    // and not by the path.
    sessions.markStarting(QStringLiteral("gone"), QStringLiteral("/a"), true);
    sessions.markStarting(QStringLiteral("kept"), QStringLiteral("/a"), true);
    sessions.forgetChat(QStringLiteral("gone"));
    EXPECT_EQ(sessions.session(QStringLiteral("gone")), nullptr);
    EXPECT_FALSE(sessions.isStarting(QStringLiteral("gone")));
    EXPECT_NE(sessions.session(QStringLiteral("kept")), nullptr);
    EXPECT_TRUE(sessions.isStarting(QStringLiteral("kept")));
}

// The signal tells when the chat as a whole changes: the start of /a makes it starting, /b joins
// and /a ends without a signal, and the end of /b makes it idle. That gives two signals for four
// calls.
TEST(LocalSimulatorSessions, AChatStartsWhileAnyOfItsRunsStarts)
{
    LocalSimulatorSessions sessions;
    int changes = 0;
    QObject::connect(&sessions, &LocalSimulatorSessions::startingChanged, [&] { ++changes; });
    sessions.markStarting(QStringLiteral("chat"), QStringLiteral("/a"), true);
    sessions.markStarting(QStringLiteral("chat"), QStringLiteral("/b"), true);
    sessions.markStarting(QStringLiteral("chat"), QStringLiteral("/a"), false);
    EXPECT_TRUE(sessions.isStarting(QStringLiteral("chat")));
    sessions.markStarting(QStringLiteral("chat"), QStringLiteral("/b"), false);
    EXPECT_FALSE(sessions.isStarting(QStringLiteral("chat")));
    EXPECT_FALSE(sessions.isStarting(QStringLiteral("other")));
    EXPECT_EQ(changes, 2);
}

TEST(LocalIOSRuns, ThePersonsRunIsAnsweredPlainlyOnTheRunBarAndTheAgentsIsNot)
{
    const QString personsChat = QStringLiteral("ios-run-person");
    const QString agentsChat = QStringLiteral("ios-run-agent");
    // Set beforehand, so that the check below shows start removing a target and not merely one
    // that was never there.
    LocalIOSRuns::setColumnTarget(personsChat, {duzudevi::AgentScope{}, appRepository()});
    const LocalIOSRuns::Outcome outcome =
        testsupport::runTask(LocalIOSRuns::start(appRepository(), personsChat, false, false));
    EXPECT_FALSE(LocalSimulatorSessions::shared().isStarting(personsChat));
    EXPECT_EQ(LocalIOSRuns::columnTarget(personsChat), std::nullopt) << "a run that did not come up leaves no target";
    // std::get throws if the outcome holds another alternative, so the test also fails when the
    // run ends in some other way.
    EXPECT_EQ(std::get<LocalIOSRuns::Outcome::NeedsXcode>(outcome.value).problem, XcodeProblem::unavailableHere());
    testsupport::runTask(LocalIOSRuns::start(appRepository(), agentsChat, true, false));

    const std::optional<RunBar> bar = LocalRuns::shared().bar(personsChat);
    // Removed before the ASSERT below, which could leave the test early and the bar in the shared
    // object.
    LocalRuns::shared().setBar(personsChat, std::nullopt);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(LocalRuns::shared().bar(agentsChat)) << "the agent reads the answer in its tool result";
    EXPECT_EQ(bar->key, LocalRuns::runKey(appRepository()));
    EXPECT_EQ(bar->repositoryName, "Lantern");
    EXPECT_EQ(bar->phase, RunBar::Phase{RunBar::Setup{XcodeProblem::unavailableHere()}})
        << "the bar offers no \"Ask Agent to Fix\": no change to the app brings Xcode here";
}

} // namespace
} // namespace vosk::simulator_run_start_tests
