/*
 * Drives the remote run of an iOS app in the launched app, with a fake backend, a fake build
 * machine and a stream client that records its calls. The stream is painted as one flat colour, so
 * screenshots can tell whether it is running, frozen or gone. The tests click the Run bar, follow
 * the chat's SimulatorManager through its phases, and compare the recorded starts, stops and
 * DELETE requests with what each phase should cause. The last test replaces no stream client and
 * checks that the app's own web engine client is made on demand.
 */
#include "ScreenHarness/PhoneRunDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "Core/Backend/VoskAuth.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Json/JsonText.h"
#include "Screens/LocalRuns/LocalRunBar.h"
#include "Screens/Simulators/DeferredStreamClient.h"
#include "Screens/Simulators/StreamHostView.h"
#include "Screens/Simulators/WebRTCStreamClient.h"
#include "Screens/Transcript/AccessoryBarSlot.h"
#include "Screens/Workspace/WorkspaceBarStack.h"
#include "Screens/WorkspaceRuntime/RemoteSimulatorView.h"
#include "Screens/WorkspaceRuntime/RemoteStreamHosts.h"
#include "Screens/WorkspaceRuntime/SimulatorPane.h"
#include "Screens/WorkspaceRuntime/SimulatorScreenView.h"
#include "Support/RecordingStreamClient.h"
#include "Views/Controls/VoskToolbarIconButton.h"
#include "Views/Controls/NavigationStack.h"

#include "FakeBuildMachine.h"

#include <QDir>
#include <QLabel>
#include <QPainter>

namespace vosk::screens {
namespace remote_run_screen_tests {

// Token and endpoint go out in the instance's JSON and must reach the stream client unchanged as
// the pair it is started with.
const QString streamToken = QStringLiteral("stream-token-of-the-screen-test");
const QString streamEndpoint = QStringLiteral("wss://stream.example/ws");
// The live and the frozen picture have colours far apart, so pixels counted near one cannot be
// taken for the other.
const QColor streamColour(20, 160, 220);
const QColor frozenColour(200, 60, 140);
// Answered with a 404 to the first request for an instance, this code is what makes the run build
// the app before it asks again.
const QByteArray missingBuild = R"({"detail":{"code":"runtime_asset_not_found"}})";

// The stream clients of the managers made while the fixture runs: each
// records what its manager asks and plays the test's video.
class RecordingClientFactory final : public SimulatorStreamClientFactory {
public:
    // The caller owns the client; the factory keeps just a QPointer to it, which turns null once
    // the client is destroyed. All clients write to the same record.
    std::unique_ptr<SimulatorStreamClient> makeClient() override
    {
        auto client = std::make_unique<testing::RecordingStreamClient>(record);
        made.append(client.get());
        return client;
    }

    // Sums up the calls of every client this factory made, so tests note the counts beforehand and
    // check the difference.
    std::shared_ptr<testing::RecordingStreamClient::Record> record =
        std::make_shared<testing::RecordingStreamClient::Record>();
    // In the order they were made, the newest last. An entry may be null by the time it is read.
    QList<QPointer<testing::RecordingStreamClient>> made;
};

// Where the fake stream shows: its colour while the client says video plays.
class RecordingStreamHost final : public QWidget {
public:
    // The host does not own the client and may outlive it, hence the guarded pointer.
    RecordingStreamHost(testing::RecordingStreamClient& client, QWidget* parent)
        : QWidget(parent)
        , m_client(&client)
    {
        // A change of activity just asks for a repaint. qOverload<>() picks the update() without
        // arguments among its overloads.
        connect(&client, &SimulatorStreamClient::streamActiveChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Without a client or without video nothing is painted, so a screenshot of a stopped
        // stream holds none of the stream's colour.
        if (m_client && m_client->isStreamActive())
            QPainter(this).fillRect(rect(), streamColour);
    }

private:
    QPointer<testing::RecordingStreamClient> m_client;
};

// A chat of the project "Tidepool", whose folder is an iOS app: its Run
// cannot start on this computer, so the Run bar offers the remote run,
// which runs against the backend's runtime routes and a build machine on
// loopback. Each fixture of it is a launch of its own.
template<class Fixture>
class RemoteRunScreenTest : public ScreenTest<Fixture> {
    using Base = ScreenTest<Fixture>;

public:
    using Base::app;

    static inline const QString tidepool = QStringLiteral("Tidepool");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { makeIOSAppProject(session, tidepool); }};
    }

    // Puts the recording clients and their hosts in place for this fixture. This has to happen
    // before a chat's manager is first asked for, or that manager would hold a client the factory
    // does not know.
    static void SetUpTestSuite()
    {
        Base::SetUpTestSuite();
        SimulatorSessionStore::setStreamClientFactory(&factory());
        // The static_cast is right only as long as the factory above is installed too, because
        // then the clients handed in are RecordingStreamClients. The two replacements belong
        // together.
        RemoteStreamHosts::setMaker([](SimulatorStreamClient& client, QWidget* parent) -> QWidget* {
            return new RecordingStreamHost(static_cast<testing::RecordingStreamClient&>(client), parent);
        });
    }

    // Takes the replacements out in reverse order before the base ends the launch, so that they do
    // not reach into another fixture's launch.
    static void TearDownTestSuite()
    {
        RemoteStreamHosts::setMaker({});
        SimulatorSessionStore::setStreamClientFactory(nullptr);
        Base::TearDownTestSuite();
    }

protected:
    static RecordingClientFactory& factory()
    {
        // A function-local static in a class template: each fixture gets a factory and a record of
        // its own. It lives until the process ends, so the pointer given to the store cannot
        // dangle.
        static RecordingClientFactory made;
        return made;
    }

    // %1 fills both the id and the end of the API address. The multi-argument arg() replaces all
    // places in one pass, so a percent sign inside a value is not taken for another place.
    static QByteArray instanceJson(const QString& id)
    {
        return QStringLiteral(R"({"instance_id":"%1","api_url":"https://api.example/%1","token":"%2","endpoint_web_socket_url":"%3"})")
            .arg(id, streamToken, streamEndpoint)
            .toUtf8();
    }

    // The qualified name is needed: inside the class this member hides the free function of the
    // same name, and an unqualified call would not find it.
    static ProjectWorkspaceView* iOSAppWorkspace() { return screens::iOSAppWorkspace(app(), tidepool); }

    // The runtime service keeps the instance alive and deletes it when asked.
    static void answerInstance(const QString& id)
    {
        // Standing answers, so they serve however often the app reports use. The tests count the
        // DELETE requests to see whether a run gave its instance back.
        testsupport::FakeVoskBackend& backend = app().backend();
        backend.setStandingAnswer("PATCH", QStringLiteral("runtime/instances/%1/last-used").arg(id), {200, "{}"});
        backend.setStandingAnswer("DELETE", QStringLiteral("runtime/ios-instances/%1").arg(id), {200, R"({"deleted":true})"});
    }

    // Polls until a button with this title is both visible and enabled; null when none is within
    // the wait, so callers assert on it.
    static VoskToolbarIconButton* shownToolbarButton(ProjectWorkspaceView* workspace, const QString& title)
    {
        VoskToolbarIconButton* found = nullptr;
        waitUntil([&] {
            for (auto* button : workspace->findChildren<VoskToolbarIconButton*>())
                if (button->isVisible() && button->isEnabled() && button->fields().title == title)
                    found = button;
            return found != nullptr;
        });
        return found;
    }

    static SimulatorPane* shownPane(ProjectWorkspaceView* workspace)
    {
        SimulatorPane* pane = nullptr;
        waitUntil([&] {
            // Cleared on each poll, so a pane seen earlier but hidden or deleted since is not
            // returned. Hidden panes are passed over.
            pane = nullptr;
            for (SimulatorPane* found : workspace->findChildren<SimulatorPane*>())
                if (found->isVisible())
                    pane = found;
            return pane != nullptr;
        });
        return pane;
    }
};

// Passing itself to the template gives each class its own launch and its own factory, so the two
// runs share neither a chat nor a record.
class RemoteSimulatorRunScreenTest : public RemoteRunScreenTest<RemoteSimulatorRunScreenTest> {};
class RemoteRunColumnScreenTest : public RemoteRunScreenTest<RemoteRunColumnScreenTest> {};

// The person closes the column of a streaming remote run with its own
// Close: nobody sees it any more, so the stream pauses with its instance
// kept, as when the app goes to the background, and the column opened
// again resumes it.
TEST_F(RemoteRunColumnScreenTest, ClosingTheColumnPausesTheRemoteStreamAndOpeningItAgainResumesIt)
{
    ProjectWorkspaceView* workspace = iOSAppWorkspace();
    ASSERT_TRUE(workspace) << "the chat shows no workspace with the recorded iOS app";
    ASSERT_TRUE(waitUntil([&] { return workspace->state().isSideBySide(); })) << "the window is too narrow for a column";
    LocalRunBar* bar = runBarAfterRun(workspace);
    ASSERT_TRUE(bar) << "the Run bar does not answer the run";
    ASSERT_TRUE(waitUntil([&] { return bar->runRemotelyButton()->isVisible(); }));
    // Queued before the click, since the run asks for its instance right away. The first answer is
    // already a 200, so this run streams without a build.
    app().backend().enqueue("POST", "runtime/ios-instances", 200, instanceJson("si-closing"));
    answerInstance(QStringLiteral("si-closing"));
    click(bar->runRemotelyButton());

    SimulatorManager& manager = SimulatorSessionStore::manager(workspace->state().chatID());
    // Guarded, because closing the column may delete the pane while the test still holds it.
    QPointer<SimulatorPane> pane = shownPane(workspace);
    ASSERT_TRUE(pane && pane->remoteView()) << "the pane does not show the remote run";
    // Reaching the stream takes several requests, so this wait is given a full minute instead of
    // the default.
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager.phase() == SimulatorPhase::streaming; }, std::chrono::seconds(60)))
        << "the run does not stream: " << manager.errorText().toStdString();
    // Makes sure that the newest client is the one this chat's manager uses; otherwise the
    // activity set below would go to a stream nobody shows.
    QPointer<testing::RecordingStreamClient> client = factory().made.back();
    ASSERT_TRUE(client && &manager.streamClient() == client.data());
    // The manager streaming is not enough for a picture: the host paints once the client itself
    // reports video.
    client->setActive(true);
    // A square of 20 by 20 in the middle holds 400 pixels. The test asks for 380, so up to 20 may
    // differ, for instance where something is drawn over the video.
    const QRect middle(pane->width() / 2 - 10, pane->height() / 2 - 10, 20, 20);
    ASSERT_TRUE(waitUntil([&] { return Screenshot::of(pane).countNear(pane, middle, streamColour) >= 380; }))
        << "the pane does not show the stream";
    // The same square in the workspace's coordinates, worked out while the pane still exists,
    // because after the closing there may be no pane to map from.
    const QRect paneMiddle(pane->mapTo(workspace, middle.topLeft()), middle.size());
    const int stopsBefore = factory().record->stops;
    const std::size_t startsBefore = factory().record->starts.size();

    VoskToolbarIconButton* close = shownToolbarButton(workspace, QStringLiteral("Close simulator"));
    ASSERT_TRUE(close) << "the column offers no Close";
    click(close);
    // Either outcome counts as closed: the pane deleted or merely hidden.
    ASSERT_TRUE(waitUntil([&] { return !pane || !pane->isVisible(); })) << "the column stays";
    EXPECT_TRUE(waitUntil([&] { return manager.phase() == SimulatorPhase::paused; })) << "the unseen run streams on";
    EXPECT_EQ(factory().record->stops, stopsBefore + 1) << "the stream was not stopped";
    EXPECT_FALSE(client->isStreamActive());
    // Pausing stops the stream but keeps the instance, and the manager still holds it. That is
    // what lets the column resume without asking for a new one.
    EXPECT_EQ(app().backend().count("DELETE", "runtime/ios-instances/si-closing"), 0) << "the paused run lost its instance";
    EXPECT_TRUE(manager.instance().has_value());
    EXPECT_EQ(Screenshot::of(workspace).countNear(workspace, paneMiddle, streamColour), 0) << "the window still shows the stream";

    // Opens the column through the workspace's state, with no call to the manager: showing it must
    // be enough to resume.
    workspace->state().setShowSimulator(true);
    EXPECT_TRUE(waitUntil([&] { return manager.phase() == SimulatorPhase::resuming; })) << "the column opened again stays paused";
    // One more start than before. No second instance was queued at the backend, so the resume has
    // to use the one it holds.
    EXPECT_EQ(factory().record->starts.size(), startsBefore + 1) << "the resume connects the held instance again";
    // Ends the run for good: now, unlike on pausing, the instance is deleted, and exactly once.
    manager.stop();
    EXPECT_TRUE(waitUntil([&] { return app().backend().count("DELETE", "runtime/ios-instances/si-closing") == 1; }));
}

// Follows one run through its whole life: offered after the local run fails, built on the build
// machine, streamed, paused, resumed and stopped, and no longer offered after signing out.
TEST_F(RemoteSimulatorRunScreenTest, RunRemotelyStreamsTheAppIntoThePaneAndGoesWhenThePersonSignsOut)
{
    ProjectWorkspaceView* workspace = iOSAppWorkspace();
    ASSERT_TRUE(workspace) << "the chat shows no workspace with the recorded iOS app";
    ASSERT_TRUE(waitUntil([&] { return workspace->state().isSideBySide(); })) << "the window is too narrow for a column";
    LocalRunBar* bar = runBarAfterRun(workspace);
    ASSERT_TRUE(bar) << "the Run bar does not answer the run";
    EXPECT_EQ(bar->titleLabel()->text(), "Tidepool didn't start");
    ASSERT_TRUE(waitUntil([&] { return bar->runRemotelyButton()->isVisible(); }))
        << "a signed-in person with the backend is not offered the remote run";
    // The failed local run opened the column too. Waiting until it has gone makes sure that the
    // pane found after the click belongs to the remote run.
    ASSERT_TRUE(waitUntil([&] { return !workspace->state().showSimulator(); })) << "the failed run's column stays";

    // The runtime service holds no build of these files: the build machine makes it first.
    testsupport::FakeVoskBackend& backend = app().backend();
    testsupport::FakeBuildMachine machine;
    // The two answers are used in this order: the first request learns that there is no build, and
    // the one after the build gets the instance.
    backend.enqueue("POST", "runtime/ios-instances", 404, missingBuild);
    backend.enqueue("POST", "runtime/ios-instances", 200, instanceJson("si-screen"));
    answerInstance(QStringLiteral("si-screen"));
    // Leads the app to the fake machine's own address and token, so the build's commands arrive
    // where the test can read them.
    backend.setStandingAnswer("POST", "runtime/xcode-instances",
                              {200, QStringLiteral(R"({"instance_id":"xi-screen","api_url":"%1","token":"%2"})")
                                        .arg(machine.apiUrl(), testsupport::FakeBuildMachine::token)
                                        .toUtf8()});
    backend.setStandingAnswer("PATCH", "runtime/instances/xi-screen/last-used", {200, "{}"});
    backend.setStandingAnswer("DELETE", "runtime/xcode-instances/xi-screen", {200, R"({"deleted":true})"});
    backend.setStandingAnswer("POST", "runtime/assets", {200, R"({"signed_upload_url":"https://up.example/a"})"});
    // The build prints one line and ends with exit code 0, which lets the run go on to the stream.
    machine.enqueueEvents({200, {testsupport::FakeBuildMachine::event("stdout", "Compiling")
                                 + testsupport::FakeBuildMachine::event("exitCode", "0")}});
    const std::size_t startsBefore = factory().record->starts.size();
    click(bar->runRemotelyButton());

    SimulatorManager& manager = SimulatorSessionStore::manager(workspace->state().chatID());
    QPointer<SimulatorPane> pane = shownPane(workspace);
    ASSERT_TRUE(pane) << "the simulator column does not open for the remote run";
    EXPECT_TRUE(workspace->sideColumnContent()->isAncestorOf(pane));
    ASSERT_TRUE(pane->remoteView()) << "the pane does not show the remote run";
    EXPECT_NE(manager.phase(), SimulatorPhase::error) << manager.errorText().toStdString();

    // The pane says each step while the fill creeps on.
    QStringList stepsShown;
    // Notes the status text at each change of the manager, leaving out a hidden label and a text
    // equal to the last one: "A", "A", "B" becomes two entries. The pane is the context object, so
    // the connection ends with it.
    QObject::connect(&manager, &SimulatorManager::changed, pane, [&] {
        if (pane && pane->remoteView() && pane->remoteView()->statusLabel()->isVisible()
            && (stepsShown.isEmpty() || stepsShown.back() != pane->remoteView()->statusLabel()->text()))
            stepsShown.append(pane->remoteView()->statusLabel()->text());
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return manager.phase() == SimulatorPhase::streaming; }, std::chrono::seconds(60)))
        << "the run does not stream: " << manager.errorText().toStdString();
    // Looks for the building step alone, because short steps may pass before the connection above
    // is made.
    EXPECT_TRUE(stepsShown.contains(RemoteSimulatorView::stepText(SimulatorRunStep::building))) << stepsShown.join(" | ").toStdString();
    ASSERT_EQ(machine.execs().size(), 1) << "the app was not built on the machine";
    // Reads the project's path out of the one command the machine received. It must end with the
    // app's own project inside its folder.
    const std::string project = duzudevi::JsonText::parse(machine.execs()[0].body)["xcodebuild"]["project"].get<std::string>();
    EXPECT_TRUE(QString::fromStdString(project).endsWith("Tidepool/Tidepool.xcodeproj")) << project;
    ASSERT_EQ(factory().record->starts.size(), startsBefore + 1);
    // The stream was started with the very endpoint and token from the instance's JSON, in that
    // order.
    EXPECT_EQ(factory().record->starts.back(), std::make_pair(streamEndpoint, streamToken));
    // The last of these requests is the one made after the build; it has to name the asset to
    // install.
    const QList<testsupport::HttpRequest> asked = app().backend().requests("POST", "runtime/ios-instances");
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_FALSE(QString::fromStdString(duzudevi::JsonText::parse(asked.back().body)["asset_name"].get<std::string>()).isEmpty());

    // The page reports video: the stream's picture fills the pane.
    ASSERT_FALSE(factory().made.isEmpty());
    QPointer<testing::RecordingStreamClient> client = factory().made.back();
    ASSERT_TRUE(client && &manager.streamClient() == client.data()) << "the chat's manager has another client";
    client->setActive(true);
    QPointer<RemoteSimulatorView> remote = pane->remoteView();
    ASSERT_TRUE(remote && remote->streamHost()) << "the pane has no place for the stream";
    const QRect middle(pane->width() / 2 - 10, pane->height() / 2 - 10, 20, 20);
    EXPECT_TRUE(waitUntil([&] { return Screenshot::of(pane).countNear(pane, middle, streamColour) >= 380; }))
        << "the pane does not show the stream";
    EXPECT_FALSE(remote->statusLabel()->isVisible()) << "a streaming run needs no words";

    // Paused, the pane keeps the last frame; shown again, the run resumes.
    QImage frame(120, 240, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before it is used.
    frame.fill(frozenColour);
    // Set before the pause, because pausing is when the last frame is taken from the client.
    client->picture = frame;
    manager.pause();
    ASSERT_TRUE(waitUntil([&] { return remote->pausedScreen()->isVisible(); })) << "the paused frame does not show";
    EXPECT_FALSE(remote->streamHost()->isVisible());
    // Moving 10 to the left and up from the centre puts a 20 by 20 square around it, well inside
    // the frame and away from its edges.
    const QRect frameMiddle(remote->pausedScreen()->screenFrame().center() - QPoint(10, 10), QSize(20, 20));
    EXPECT_TRUE(waitUntil([&] {
        return Screenshot::of(remote->pausedScreen()).countNear(remote->pausedScreen(), frameMiddle, frozenColour) >= 380;
    })) << "the pane does not show the last frame";
    // The run is already paused here. Hiding and showing the column again is what should wake it,
    // so the test does not call the manager itself.
    workspace->state().setShowSimulator(false);
    ASSERT_TRUE(waitUntil([&] { return !pane || !pane->isVisible(); }));
    workspace->state().setShowSimulator(true);
    EXPECT_TRUE(waitUntil([&] { return manager.phase() == SimulatorPhase::resuming; })) << "the paused run shown again stays paused";
    // Two starts since the click: the first stream and this resume.
    EXPECT_EQ(factory().record->starts.size(), startsBefore + 2) << "the resume connects the held instance again";

    manager.stop();
    EXPECT_TRUE(waitUntil([&] { return app().backend().count("DELETE", "runtime/ios-instances/si-screen") == 1; }))
        << "the stopped run keeps its instance";

    // Signed out, the bar offers it no more.
    VoskAuth::clearSession();
    // The bar itself stays; the offer in it must go once there is no session.
    EXPECT_TRUE(waitUntil([&] { return !bar->runRemotelyButton()->isVisible(); }))
        << "a signed-out person is offered the remote run";
}

// The application as it launches, with its own stream clients.
class LaunchedStreamClientScreenTest : public ScreenTest<LaunchedStreamClientScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(QStringLiteral("Lagoon")); }};
    }
};

// Checks the clients the app installs by itself, and that nothing of the web engine is made before
// a stream needs it.
TEST_F(LaunchedStreamClientScreenTest, AChatsRemoteRunStreamsThroughTheWebEngineIntoAHostOfItsOwn)
{
    ChatScreen* screen = startNewChat(QStringLiteral("Lagoon"));
    ASSERT_TRUE(screen);
    SimulatorManager& manager = SimulatorSessionStore::manager(screen->viewModel().threadID());
    // The cast gives null for a client of any other type, so it also checks what the launch
    // installed.
    auto* deferred = qobject_cast<DeferredStreamClient*>(&manager.streamClient());
    ASSERT_TRUE(deferred) << "the launch installed no web engine stream clients";
    // Has to come before made() below, which returns the real client and would make this check
    // pointless.
    EXPECT_FALSE(deferred->isMade()) << "a chat without a stream made its web engine client";
    // Owns the host made below and deletes it when the test ends.
    QWidget parent;
    QWidget* host = RemoteStreamHosts::make(manager.streamClient(), &parent);
    EXPECT_TRUE(qobject_cast<StreamHostView*>(host)) << "the pane would have no place for the stream";
    auto* client = qobject_cast<WebRTCStreamClient*>(&deferred->made());
    ASSERT_TRUE(client) << "the stream's client is not the web engine's";
    // Even the real client, once made, holds no web view until there is something to stream.
    EXPECT_EQ(client->webView(), nullptr) << "a chat without a stream has a web view";
}

} // namespace remote_run_screen_tests
} // namespace vosk::screens
