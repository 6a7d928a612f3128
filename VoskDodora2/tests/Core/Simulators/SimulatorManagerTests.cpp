/*
 * Plays whole remote simulator runs against fake services on loopback and checks what
 * SimulatorManager shows, requests, logs and releases. A test scripts the backend and build
 * machine answers, calls start, and then lets chosen waits run out by hand, so phases, steps and
 * fill can be read at exact moments. The stream client records its starts and stops in an object
 * shared by the managers of a test. Further tests check asset names and log blanking directly, and
 * the session store that keeps managers by chat. Scripted answers must be queued before the step
 * that asks for them.
 */
#include "Core/Simulators/SimulatorManager.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Application/AppState.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/Simulators/BuildLogRedaction.h"
#include "Core/Simulators/SimulatorRunPlan.h"
#include "Json/JsonText.h"
#include "Support/BuildMachineFixture.h"
#include "Support/ManualSleeps.h"
#include "Support/RecordingStreamClient.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"

#include <QRegularExpression>

#include <functional>
#include <set>

namespace vosk {
namespace {

using duzudevi::Json;
using testsupport::FakeBuildMachine;
using testsupport::runTask;
using testsupport::waitUntil;
using namespace std::chrono_literals;

// A text distinctive enough to search for, so a test can show that it reached no log line or
// analytics event.
const QString streamToken = QStringLiteral("stream-token-secret");
// The address carries a second https in its query, so a manager that altered the text before
// handing it to the client would fail the comparison.
const QString streamEndpoint = QStringLiteral("https://stream.example/ws?back=https://shop.example");
// Sent with status 404, this answer makes the manager build the app and ask for an instance again.
const QByteArray missingBuild = R"({"detail":{"code":"runtime_asset_not_found"}})";

// The id fills both places marked %1. The three values go in with one arg call, so a percent sign
// inside one of them is not taken for another place marker.
QByteArray instanceJson(const QString& id, const QString& endpoint = streamEndpoint)
{
    return QStringLiteral(R"({"instance_id":"%1","api_url":"https://api.example/%1","token":"%2","endpoint_web_socket_url":"%3"})")
        .arg(id, streamToken, endpoint)
        .toUtf8();
}

// Holds copies of what the manager passed to reportCrash, so a test can read them after the
// callback has returned.
struct CrashReportSent {
    QString message;
    duzudevi::LogFields fields;
    QString attachment;
    QString fileName;
};

// A chat's remote run against the runtime service and the build machine on
// loopback, with the waits played by hand.
class SimulatorManagerTests : public testing::BuildMachineFixture {
protected:
    // The repository, its files and its type come before the manager, so a start finds an iOS app
    // it can build. The standing answers let the last-used and release requests of both instance
    // ids succeed without each test scripting them.
    SimulatorManagerTests()
    {
        studio = environment.projectFolder("Studio");
        testsupport::initRepository(environment.temp, "projects/Studio/Shop");
        environment.temp.writeFile("projects/Studio/Shop/Shop.xcodeproj/project.pbxproj", "// !$*UTF8*$!\n");
        environment.temp.writeFile("projects/Studio/Shop/Shop/main.swift", "print(1)\n");
        RunConfigurationStore::setRepoType(RepoType::iOSApp, "Shop", studio);
        for (const QString& id : {QStringLiteral("si-1"), QStringLiteral("si-2")}) {
            backend.setStandingAnswer("PATCH", "runtime/instances/" + id + "/last-used", {200, "{}"});
            backend.setStandingAnswer("DELETE", "runtime/ios-instances/" + id, {200, R"({"deleted":true})"});
        }
        manager = makeManager();
    }
    ~SimulatorManagerTests() override
    {
        // The manager goes first, while the backend can still answer its release request. The
        // condition below never holds, so that wait is a plain pause of 20 ms for requests under
        // way.
        manager.reset();
        waitUntil([] { return false; }, 20ms);
        runTask(ProjectBuildMachines::remove(studio));
    }

    // The manager owns the stream client, and client points at the one made last, so it must not
    // be used after that manager is gone. The secret lookup is copied here: a test that replaces
    // knownSecretValues has to make its manager again.
    std::unique_ptr<SimulatorManager> makeManager()
    {
        auto made = std::make_unique<testing::RecordingStreamClient>(record);
        client = made.get();
        SimulatorRunServices services;
        services.sleep = sleeps.function();
        services.clock = runClock.source();
        services.reportCrash = [this](const QString& message, const duzudevi::LogFields& fields, const QString& attachment,
                                      const QString& fileName) { crashes.push_back({message, fields, attachment, fileName}); };
        services.knownSecretValues = knownSecretValues;
        services.allowance = &allowance;
        return std::make_unique<SimulatorManager>(std::move(made), services);
    }

    // The key is also the folder name: "Kit" gives the repository at Kit inside the Studio
    // project.
    SimulatorManager::Target target(const QString& key = QStringLiteral("Shop")) const
    {
        return {duzudevi::AgentScope(studio), ScopedRepository{key, studio + u'/' + key, studio, key}};
    }

    // Lets the next pending wait of that length run out.
    bool runOut(std::chrono::milliseconds duration)
    {
        std::optional<std::size_t> found;
        const bool appeared = waitUntil([&] {
            for (std::size_t index = 0; index < sleeps.sleeps().size(); ++index) {
                // Waits are told apart by their length alone. Taking the first one that is neither
                // cancelled nor spent plays waits of equal length in the order they were asked
                // for.
                if (sleeps.sleeps()[index].duration == duration && !sleeps.isCancelled(index) && !ranOut.count(index)) {
                    found = index;
                    return true;
                }
            }
            return false;
        });
        if (!appeared)
            return false;
        // The index is remembered so that neither a later call nor liveWaits takes this wait for
        // one still to come.
        ranOut.insert(*found);
        sleeps.runOut(*found);
        // A short pause lets the code behind the wait go on, so the caller can read its effect
        // straight away.
        waitUntil([] { return false; }, 5ms);
        return true;
    }

    // Scripts the next instance answer held, so a test can read the fill the
    // manager shows while the instance is still being asked for.
    std::shared_ptr<testsupport::AnswerGate> holdNextInstanceAnswer(const QString& id)
    {
        auto gate = std::make_shared<testsupport::AnswerGate>();
        backend.enqueue("POST", "runtime/ios-instances",
                        testsupport::FakeVoskBackend::Answer::heldBy(gate, 200, instanceJson(id)));
        return gate;
    }

    // A gate lets go only of a request that has arrived.
    bool releaseWhenAsked(testsupport::AnswerGate& gate, int instanceRequests)
    {
        // The number is the total for the test so far, not the requests since the last call: after
        // a first 404, the request that follows the build is number 2.
        if (!waitUntil([&] { return backend.count("POST", "runtime/ios-instances") == instanceRequests; }))
            return false;
        gate.release();
        return true;
    }

    // Waits still to come that nobody cancelled (ticks, watchdogs, the settling wait).
    int liveWaits(std::chrono::milliseconds duration)
    {
        int live = 0;
        // Each match adds one. A result of 0 shows that a timer was stopped, since a running one
        // would have a wait pending.
        for (std::size_t index = 0; index < sleeps.sleeps().size(); ++index)
            live += sleeps.sleeps()[index].duration == duration && !sleeps.isCancelled(index) && !ranOut.count(index);
        return live;
    }

    // Whether a log line of this test carries the text in its message or a field.
    bool loggedAnywhere(const QString& text) const
    {
        // Searches messages and field values alike, because a secret could slip into either.
        for (const testsupport::CapturedEvent& event : environment.logger->events()) {
            if (event.message.contains(text))
                return true;
            for (const QVariant& value : event.fields)
                if (value.toString().contains(text))
                    return true;
        }
        return false;
    }

    bool reaches(SimulatorPhase phase) { return waitUntil([&] { return manager->phase() == phase; }); }

    // Takes the short way without a build: the first answer already holds an instance. The
    // function returns void because ASSERT needs that, and a failed ASSERT leaves this function
    // but not the test that called it. Later counts include the one request and the one stream
    // start made here.
    void streamNewInstance(const QString& id = QStringLiteral("si-1"))
    {
        backend.enqueue("POST", "runtime/ios-instances", 200, instanceJson(id));
        manager->start(target());
        ASSERT_TRUE(runOut(SimulatorManager::settleWait));
        ASSERT_TRUE(reaches(SimulatorPhase::streaming));
    }

    // Names come in the order of the requests, so the first and second entries show whether a
    // restart asked for the same build.
    QStringList requestedAssetNames() const
    {
        QStringList names;
        for (const testsupport::HttpRequest& request : backend.requests("POST", "runtime/ios-instances"))
            names.append(QString::fromStdString(duzudevi::JsonText::parse(request.body)["asset_name"].get<std::string>()));
        return names;
    }

    tests::ScopedProjectsEnvironment environment;
    QString studio;
    testing::ManualSleeps sleeps;
    // Indexes into sleeps.sleeps() of the waits that runOut has already played.
    std::set<std::size_t> ranOut;
    // Time passes for the manager only when a test advances this clock.
    testing::ManualBootClock runClock;
    // Stands after sleeps and runClock because its initialiser takes functions from both.
    FreeSips allowance{sleeps.function(), runClock.source(), [](const AllowanceResetPlan&) {}};
    // Shared with every client made here, so its counts add up over several managers and stay
    // readable after a manager is dropped.
    std::shared_ptr<testing::RecordingStreamClient::Record> record = std::make_shared<testing::RecordingStreamClient::Record>();
    // Not owned; see makeManager.
    testing::RecordingStreamClient* client = nullptr;
    std::vector<CrashReportSent> crashes;
    // The value matches the one that the build logs below print, so blanking it can be checked.
    SimulatorRunServices::KnownSecretValues knownSecretValues = [](const ScopedRepository&) {
        return QStringList{QStringLiteral("shop-api-key-value")};
    };
    // Declared last, so it would also be the first of these members to go, before the sleeps and
    // allowance it uses.
    std::unique_ptr<SimulatorManager> manager;
};

TEST_F(SimulatorManagerTests, WithNoBuildHeldTheAppIsBuiltOnTheMachineAndTheNewInstanceStreams)
{
    // The first request finds no build, which leads to the upload and the build; the second, after
    // exit code 0, gets the instance.
    backend.enqueue("POST", "runtime/ios-instances", 404, missingBuild);
    backend.enqueue("POST", "runtime/ios-instances", 200, instanceJson("si-1"));
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", "Compiling") + FakeBuildMachine::event("exitCode", "0")}});
    manager->start(target());
    // start has already set the first step when it returns, so the list begins with it. The signal
    // also fires for changes that leave the step alone, and those are not added.
    std::vector<SimulatorRunStep> steps{manager->step()};
    QObject::connect(manager.get(), &SimulatorManager::changed, [&] {
        if (steps.back() != manager->step())
            steps.push_back(manager->step());
    });
    EXPECT_EQ(manager->phase(), SimulatorPhase::creating);
    EXPECT_EQ(manager->step(), SimulatorRunStep::checking);
    EXPECT_DOUBLE_EQ(manager->fillPercentage(), 0.1);
    ASSERT_TRUE(runOut(SimulatorManager::settleWait));
    ASSERT_TRUE(reaches(SimulatorPhase::streaming));

    // Starting appears twice, once for each instance request, with the upload and the build
    // between them.
    EXPECT_EQ(steps, (std::vector{SimulatorRunStep::checking, SimulatorRunStep::starting, SimulatorRunStep::uploading,
                                  SimulatorRunStep::building, SimulatorRunStep::starting}));
    EXPECT_DOUBLE_EQ(manager->fillPercentage(), 0.99);
    EXPECT_FALSE(manager->isBuildingBeforeLaunch());
    EXPECT_EQ(manager->instance()->instanceId, "si-1");
    ASSERT_EQ(record->starts.size(), 1u);
    // The manager passes address and token on unaltered.
    EXPECT_EQ(record->starts[0], std::make_pair(streamEndpoint, streamToken)) << "the client rewrites the schemes";

    const QString assetNamespace = *RunConfigurationStore::configuration("Shop", studio)->assetNamespace;
    const QStringList names = requestedAssetNames();
    // Both requests must name the same asset, or the second would not find what was just built and
    // uploaded.
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], names[1]);
    // The name is the namespace, a dash and twelve hex digits.
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(assetNamespace) + "-[0-9a-f]{12}$").match(names[0]).hasMatch());
    EXPECT_EQ(manager->instanceAssetName(), names[0]);
    EXPECT_EQ(duzudevi::JsonText::parse(backend.requests("POST", "runtime/assets")[0].body)["name"], names[0].toStdString());
    ASSERT_EQ(machineServer.execs().size(), 1);
    // The build machine gets the path with the Studio folder in front, while the stored build
    // keeps it relative to that folder.
    EXPECT_EQ(duzudevi::JsonText::parse(machineServer.execs()[0].body)["xcodebuild"]["project"], "Studio/Shop/Shop.xcodeproj");
    EXPECT_EQ(RunConfigurationStore::configuration("Shop", studio)->lastBuild->project, QString("Shop/Shop.xcodeproj"));

    const auto requested = analytics.client().events("simulator_instance_requested");
    ASSERT_EQ(requested.size(), 2);
    // One start sends two request events: the first goes out before anything is built, the second
    // after the build.
    EXPECT_EQ(requested[0].properties.value("required_build"), false);
    EXPECT_EQ(requested[1].properties.value("required_build"), true);
    EXPECT_EQ(requested[1].properties.value("source"), "project_simulator");
    EXPECT_EQ(analytics.client().events("simulator_stream_started").size(), 1);
    // The request may arrive a little after the phase has changed, so it is waited for.
    EXPECT_TRUE(waitUntil([&] { return backend.count("PATCH", "runtime/instances/si-1/last-used") == 1; }));
    EXPECT_FALSE(loggedAnywhere(streamToken));
    for (const auto& event : analytics.client().events())
        for (const QVariant& value : event.properties)
            EXPECT_FALSE(value.toString().contains(streamToken)) << event.name.toStdString();
    EXPECT_EQ(liveWaits(SimulatorManager::progressTick), 0) << "the progress timer stopped";
}

TEST_F(SimulatorManagerTests, TheSameFilesReuseTheHeldInstanceAndChangedFilesReleaseIt)
{
    streamNewInstance();
    // With unchanged files the asset name stays the same, so the second start connects the client
    // to the held instance again and asks for no new one. A watchdog now waits for video.
    manager->start(target());
    ASSERT_TRUE(reaches(SimulatorPhase::resuming));
    EXPECT_DOUBLE_EQ(manager->fillPercentage(), 0.99);
    EXPECT_EQ(backend.count("POST", "runtime/ios-instances"), 1);
    EXPECT_EQ(record->starts.size(), 2u);
    EXPECT_EQ(liveWaits(SimulatorManager::resumeWatchdogWait), 1);

    // New content changes the fingerprint and with it the asset name, so si-1 no longer fits and
    // has to be let go.
    environment.temp.writeFile("projects/Studio/Shop/Shop/main.swift", "print(2)\n");
    backend.enqueue("POST", "runtime/ios-instances", 200, instanceJson("si-2"));
    manager->start(target());
    // Read right after start: the old watchdog must be gone at once, or it could restart a run
    // that has moved on.
    EXPECT_EQ(liveWaits(SimulatorManager::resumeWatchdogWait), 0);
    ASSERT_TRUE(runOut(SimulatorManager::settleWait));
    ASSERT_TRUE(reaches(SimulatorPhase::streaming));
    EXPECT_EQ(manager->instance()->instanceId, "si-2");
    EXPECT_TRUE(waitUntil([&] { return backend.count("DELETE", "runtime/ios-instances/si-1") == 1; }));
    const QStringList names = requestedAssetNames();
    ASSERT_EQ(names.size(), 2);
    EXPECT_NE(names[0], names[1]);

    // The phase changes within the call, while the release request reaches the backend later.
    manager->stop();
    EXPECT_EQ(manager->phase(), SimulatorPhase::idle);
    EXPECT_FALSE(manager->instance());
    EXPECT_TRUE(waitUntil([&] { return backend.count("DELETE", "runtime/ios-instances/si-2") == 1; }));
}

TEST_F(SimulatorManagerTests, EveryFailedStartShowsItsSentenceAndLeavesNothingRunning)
{
    // One row is one way to fail: arrange sets up the failure, text is the sentence the user must
    // see, and repository names the folder to run.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString text;
        QString repository = QStringLiteral("Shop");
        // Whether the start gets as far as asking for a paid instance.
        bool asksForInstance = true;
    };
    const QString usedUp = QStringLiteral("You've used all of today's allowance, so the simulator can't run.");
    const QString failed = QStringLiteral("Failed to start simulator");
    const std::vector<Case> cases{
        {"no Xcode project",
         [&] {
             testsupport::initRepository(environment.temp, "projects/Studio/Kit");
             RunConfigurationStore::setRepoType(RepoType::iOSApp, "Kit", studio);
         },
         "Kit has no Xcode project to run.", "Kit", false},
        {"no screen for streams", [&] { client->unavailable = QStringLiteral("Streams can't be shown."); },
         "Streams can't be shown.", "Shop", false},
        {"allowance used up after a refresh",
         [&] {
             // The published balance is empty and so is the one the backend returns, so a refresh
             // brings no allowance back.
             allowance.publish(SipsBalance{0, 100, std::nullopt});
             backend.enqueue("GET", "auth/me/balance", 200,
                             R"({"initial_free_balance":0,"periodic_free_balance":0,"subscription_balance":0,)"
                             R"("purchased_balance":0,"daily_allowance":1.0})");
         },
         usedUp, "Shop", false},
        {"402", [&] { backend.enqueue("POST", "runtime/ios-instances", 402, R"({"detail":"Payment required"})"); }, usedUp},
        {"server failure", [&] { backend.enqueue("POST", "runtime/ios-instances", 500, "{}"); }, failed},
        {"answer without fields", [&] { backend.enqueue("POST", "runtime/ios-instances", 200, R"({"instance_id":"si-1"})"); },
         failed},
        {"answer without token",
         [&] { backend.enqueue("POST", "runtime/ios-instances", 200, R"({"instance_id":"si-1","api_url":"https://a","token":""})"); },
         failed},
        {"no build even after building",
         [&] {
             // The first answer sets off a build and the second comes after it. The manager must
             // then give up, not build over and over.
             backend.enqueue("POST", "runtime/ios-instances", 404, missingBuild);
             backend.enqueue("POST", "runtime/ios-instances", 404, missingBuild);
         },
         failed},
        {"the build failed",
         [&] {
             backend.enqueue("POST", "runtime/ios-instances", 404, missingBuild);
             machineServer.enqueueEvents({200, {FakeBuildMachine::event("stderr", "error: API_KEY=shop-api-key-value")
                                                + FakeBuildMachine::event("exitCode", "65")}});
         },
         "Build failed. Please try again."},
        // Last: the account stays signed out.
        {"signed out", [&] { VoskAuth::clearSession(); },
         "Sign in to your Tarnwick account in Accounts to build and run apps."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The manager is made before arrange runs, because one row changes the client that belongs
        // to it.
        manager = makeManager();
        row.arrange();
        // The backend counts over all rows, so a row is judged by what it adds to the number
        // before it.
        const int requestsBefore = backend.count("POST", "runtime/ios-instances");
        manager->start(target(row.repository));
        ASSERT_TRUE(reaches(SimulatorPhase::error));
        EXPECT_EQ(manager->errorText(), row.text);
        EXPECT_EQ(manager->fillPercentage(), 0);
        EXPECT_FALSE(manager->instance());
        EXPECT_FALSE(manager->isBuildingBeforeLaunch());
        EXPECT_EQ(liveWaits(SimulatorManager::progressTick), 0);
        // The record is shared by all rows, so a stream started by an earlier row would show here
        // too.
        EXPECT_TRUE(record->starts.empty());
        if (!row.asksForInstance) {
            EXPECT_EQ(backend.count("POST", "runtime/ios-instances"), requestsBefore) << "no paid instance was asked for";
        }
        // Clears the balance, so that an allowance used up in one row does not refuse the start of
        // the next.
        allowance.publish(std::nullopt);
    }
    // The last row, signed out, must also have asked for a sign-in.
    EXPECT_TRUE(waitUntil([] { return VoskAuth::isSignInRequested(); }));
}

TEST_F(SimulatorManagerTests, AFailedBuildKeepsItsLogAndSendsItOnlyBlanked)
{
    backend.enqueue("POST", "runtime/ios-instances", 404, missingBuild);
    // Output and error lines go into one log, in order and one per line. One secret is a known
    // value; the other is recognised by the header it stands in.
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", "export API_KEY=shop-api-key-value")
                                       + FakeBuildMachine::event("stderr", "Authorization: Bearer abcdefgh12345678")
                                       + FakeBuildMachine::event("exitCode", "65")}});
    manager->start(target());
    ASSERT_TRUE(reaches(SimulatorPhase::error));
    // The log kept for the user is unchanged; blanking applies to what is sent.
    EXPECT_EQ(manager->buildLog(), "export API_KEY=shop-api-key-value\nAuthorization: Bearer abcdefgh12345678");

    ASSERT_TRUE(waitUntil([&] { return crashes.size() == 1; }));
    EXPECT_EQ(crashes[0].message, "Build before simulator launch failed");
    EXPECT_EQ(crashes[0].fileName, "build-log.txt");
    EXPECT_EQ(crashes[0].fields.value("action"), "buildBeforeLaunch");
    EXPECT_EQ(crashes[0].fields.value("assetName"), requestedAssetNames()[0]);
    EXPECT_FALSE(crashes[0].attachment.contains("shop-api-key-value"));
    EXPECT_FALSE(crashes[0].attachment.contains("abcdefgh12345678"));
    // The name of the variable survives and only its value is blanked, so the report still tells
    // which setting was involved.
    EXPECT_TRUE(crashes[0].attachment.contains("export API_KEY=" + BuildLogRedaction::blank));
    // The size is that of the blanked text in UTF-8 bytes, not of the log the manager keeps.
    EXPECT_EQ(crashes[0].fields.value("buildLogBytes").toLongLong(), crashes[0].attachment.toUtf8().size());
    EXPECT_FALSE(loggedAnywhere("shop-api-key-value"));
    EXPECT_EQ(analytics.client().events("runtime_build_failed").size(), 1);
    const auto errors = environment.logger->eventsWithAction("buildBeforeLaunch");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field("reason"), "exit code 65");
}

TEST_F(SimulatorManagerTests, AFailedBuildWhoseKeyValuesCannotBeReadSendsNoLog)
{
    // Without the known values the log cannot be blanked in full, so it must not go out at all:
    // the logged tail is empty and no crash report is sent. The start still ends in the error
    // phase.
    knownSecretValues = [](const ScopedRepository&) -> QStringList { throw std::runtime_error("keyring locked"); };
    // The manager from the constructor holds the earlier lookup, so a new one is needed to take
    // this one.
    manager = makeManager();
    backend.enqueue("POST", "runtime/ios-instances", 404, missingBuild);
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", "export SHOP=shop-api-key-value")
                                       + FakeBuildMachine::event("exitCode", "65")}});
    manager->start(target());
    ASSERT_TRUE(reaches(SimulatorPhase::error));
    ASSERT_TRUE(waitUntil([&] { return environment.logger->eventsWithAction("buildBeforeLaunch").size() == 1; }));
    EXPECT_EQ(environment.logger->eventsWithAction("buildBeforeLaunch")[0].field("buildLogTail"), "");
    EXPECT_FALSE(loggedAnywhere("shop-api-key-value"));
    EXPECT_TRUE(crashes.empty());
}

TEST_F(SimulatorManagerTests, AStopDuringTheSettlingWaitReleasesTheInstanceAndStaysIdle)
{
    backend.enqueue("POST", "runtime/ios-instances", 200, instanceJson("si-1"));
    manager->start(target());
    // At this point the instance has been given but the client has not been started. The fill
    // stands at 1.0 here and goes to 0.99 once the stream runs.
    ASSERT_TRUE(waitUntil([&] { return liveWaits(SimulatorManager::settleWait) == 1; }));
    EXPECT_DOUBLE_EQ(manager->fillPercentage(), 1.0);
    manager->stop();
    EXPECT_EQ(manager->phase(), SimulatorPhase::idle);
    EXPECT_TRUE(waitUntil([&] { return backend.count("DELETE", "runtime/ios-instances/si-1") == 1; }));
    // Leaves time for the stopped start to carry on by mistake, which would change the phase,
    // start the client or release the instance a second time.
    waitUntil([] { return false; }, 20ms);
    EXPECT_EQ(manager->phase(), SimulatorPhase::idle);
    EXPECT_TRUE(record->starts.empty());
    EXPECT_EQ(backend.count("DELETE", "runtime/ios-instances/si-1"), 1) << "released once";
}

TEST_F(SimulatorManagerTests, ANewStartDuringTheSettlingWaitIsNotUndoneByTheOlderOne)
{
    backend.enqueue("POST", "runtime/ios-instances", 200, instanceJson("si-1"));
    manager->start(target());
    ASSERT_TRUE(waitUntil([&] { return liveWaits(SimulatorManager::settleWait) == 1; }));
    // The first start already holds si-1 and the files are the same, so the second takes that
    // instance over and skips the settling wait.
    manager->start(target());
    ASSERT_TRUE(reaches(SimulatorPhase::resuming));
    waitUntil([] { return false; }, 20ms);
    EXPECT_EQ(manager->phase(), SimulatorPhase::resuming);
    EXPECT_EQ(manager->instance()->instanceId, "si-1");
    EXPECT_EQ(backend.count("POST", "runtime/ios-instances"), 1);
    EXPECT_EQ(backend.count("DELETE", "runtime/ios-instances/si-1"), 0);
    // One client start, made by the second call; had the older start gone on after its wait, there
    // would be two and a stream event as well.
    EXPECT_EQ(record->starts.size(), 1u);
    EXPECT_EQ(analytics.client().events("simulator_stream_started").size(), 0);
}

TEST_F(SimulatorManagerTests, AnInstanceArrivingForAReplacedStartIsReleased)
{
    const auto gate = std::make_shared<testsupport::AnswerGate>();
    backend.enqueue("POST", "runtime/ios-instances", testsupport::FakeVoskBackend::Answer::heldBy(gate, 200, instanceJson("si-1")));
    manager->start(target());
    // The stop has to come while the request is out, and the gate can let go only of a request
    // that has arrived.
    ASSERT_TRUE(waitUntil([&] { return backend.count("POST", "runtime/ios-instances") == 1; }));
    manager->stop();
    gate->release();
    // The answer comes when no start wants it any more. The instance exists all the same, so the
    // manager must release it and not take it as its own.
    EXPECT_TRUE(waitUntil([&] { return backend.count("DELETE", "runtime/ios-instances/si-1") == 1; }));
    EXPECT_EQ(manager->phase(), SimulatorPhase::idle);
    EXPECT_FALSE(manager->instance());
}

TEST_F(SimulatorManagerTests, PauseKeepsTheInstanceAndItsFrameAndTheWatchdogStartsAgainWithoutVideo)
{
    streamNewInstance();
    // The client's current picture is what pause must keep as the last snapshot.
    client->picture = QImage(4, 8, QImage::Format_ARGB32);
    client->picture->fill(Qt::darkCyan);
    manager->pause();
    EXPECT_EQ(manager->phase(), SimulatorPhase::paused);
    EXPECT_EQ(manager->lastSnapshot(), client->picture);
    EXPECT_EQ(manager->instance()->instanceId, "si-1");
    EXPECT_EQ(manager->fillPercentage(), 0);

    manager->resume();
    EXPECT_EQ(manager->phase(), SimulatorPhase::resuming);
    EXPECT_EQ(record->starts.size(), 2u);
    // Queued before the watchdog runs out, since the new start asks for its instance as soon as
    // that happens.
    backend.enqueue("POST", "runtime/ios-instances", 200, instanceJson("si-2"));
    // The client was never set active, so the watchdog finds no video, releases si-1 and starts
    // afresh.
    ASSERT_TRUE(runOut(SimulatorManager::resumeWatchdogWait));
    EXPECT_TRUE(waitUntil([&] { return backend.count("DELETE", "runtime/ios-instances/si-1") == 1; }));
    ASSERT_TRUE(runOut(SimulatorManager::settleWait));
    ASSERT_TRUE(reaches(SimulatorPhase::streaming));
    EXPECT_EQ(manager->instance()->instanceId, "si-2");
    const auto warnings = environment.logger->eventsWithAction("startResumeWatchdog");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].field("instanceID"), "si-1");
}

TEST_F(SimulatorManagerTests, TheWatchdogLeavesAStreamWithVideoAndAResumeWithoutInstanceIsIdle)
{
    // There is nothing to resume yet, so the call leaves the manager idle and does not begin a
    // start.
    manager->resume();
    EXPECT_EQ(manager->phase(), SimulatorPhase::idle);

    streamNewInstance();
    manager->pause();
    manager->resume();
    // With video present the watchdog runs out without effect: instance and phase stay as they
    // were.
    client->setActive(true);
    ASSERT_TRUE(runOut(SimulatorManager::resumeWatchdogWait));
    EXPECT_EQ(manager->phase(), SimulatorPhase::resuming);
    EXPECT_EQ(manager->instance()->instanceId, "si-1");

    // The earlier watchdog is spent, so this resume sets a new one for the pause to cancel.
    manager->resume();
    manager->pause();
    EXPECT_EQ(liveWaits(SimulatorManager::resumeWatchdogWait), 0) << "a pause ends the watchdog";
}

TEST_F(SimulatorManagerTests, AResumeAfterTheInstanceMayHaveIdledOutStartsAgainAtOnce)
{
    streamNewInstance();
    manager->pause();
    // One second past the lifetime is enough for the manager to give si-1 up unasked. It goes
    // straight to creating, without connecting to the old instance or setting a watchdog.
    runClock.advance(SimulatorManager::pausedInstanceLifetime + 1s);
    backend.enqueue("POST", "runtime/ios-instances", 200, instanceJson("si-2"));
    manager->resume();
    EXPECT_EQ(manager->phase(), SimulatorPhase::creating);
    EXPECT_TRUE(waitUntil([&] { return backend.count("DELETE", "runtime/ios-instances/si-1") == 1; }));
    ASSERT_TRUE(runOut(SimulatorManager::settleWait));
    ASSERT_TRUE(reaches(SimulatorPhase::streaming));
    EXPECT_EQ(liveWaits(SimulatorManager::resumeWatchdogWait), 0);
}

TEST_F(SimulatorManagerTests, TheFillCreepsWhileAnInstanceIsAskedForAndWhileTheAppBuilds)
{
    const auto gate = std::make_shared<testsupport::AnswerGate>();
    // The held answer keeps the manager asking for an instance, so the ticks below all belong to
    // that stage.
    backend.enqueue("POST", "runtime/ios-instances", testsupport::FakeVoskBackend::Answer::heldBy(gate, 404, missingBuild));
    manager->start(target());
    std::vector<double> fills;
    for (int tick = 0; tick < 8; ++tick) {
        ASSERT_TRUE(runOut(SimulatorManager::progressTick));
        fills.push_back(manager->fillPercentage());
    }
    // From 0.1 each tick adds 0.12, up to 0.82 after six. The seventh would reach 0.94 and is held
    // at 0.9, where the fill then stays.
    const std::vector<double> expected{0.22, 0.34, 0.46, 0.58, 0.70, 0.82, 0.9, 0.9};
    for (std::size_t index = 0; index < expected.size(); ++index)
        EXPECT_NEAR(fills[index], expected[index], 1e-9) << index;

    machineServer.enqueueEvents({200, {}, false, true});
    gate->release();
    ASSERT_TRUE(waitUntil([&] { return manager->step() == SimulatorRunStep::building; }));
    ASSERT_TRUE(runOut(SimulatorManager::progressTick));
    // The fill never moves backwards: asking brought it to 0.9, above the build's own limit, so a
    // tick of the build leaves it there.
    EXPECT_NEAR(manager->fillPercentage(), 0.9, 1e-9) << "the build's fill never goes past 0.88 itself";
    ASSERT_TRUE(waitUntil([&] { return machineServer.eventRequests().size() == 1; })) << "the build's events are held open";
    // The held answer must be in place before the build ends, because the next instance request
    // follows right after.
    const auto instanceGate = holdNextInstanceAnswer("si-1");
    machineServer.sendToHeld(FakeBuildMachine::event("exitCode", "0"));
    ASSERT_TRUE(waitUntil([&] { return manager->step() == SimulatorRunStep::starting; }));
    EXPECT_NEAR(manager->fillPercentage(), 0.9, 1e-9);
    ASSERT_TRUE(releaseWhenAsked(*instanceGate, 2));
    // The fill reaches 1.0 when the instance arrives, before the settling wait has run out.
    ASSERT_TRUE(waitUntil([&] { return manager->fillPercentage() == 1.0; }));
    ASSERT_TRUE(runOut(SimulatorManager::settleWait));
    ASSERT_TRUE(reaches(SimulatorPhase::streaming));
}

TEST_F(SimulatorManagerTests, ABuildingFillApproachesItsLimitEverMoreSlowly)
{
    const auto gate = std::make_shared<testsupport::AnswerGate>();
    backend.enqueue("POST", "runtime/ios-instances", 404, missingBuild);
    machineServer.enqueueEvents({200, {}, false, true});
    manager->start(target());
    ASSERT_TRUE(waitUntil([&] { return manager->step() == SimulatorRunStep::building; }));
    double fill = manager->fillPercentage();
    EXPECT_DOUBLE_EQ(fill, 0.1);
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(runOut(SimulatorManager::progressTick));
        // Each tick covers 8 percent of the way left to 0.88, but at least 0.01. From 0.1 the
        // first adds 0.0624 and gives 0.1624; the second adds about 0.0574 and gives about 0.2198.
        // The lower bound takes over above 0.755, where 8 percent of the rest is less than 0.01.
        fill = std::min(fill + std::max((0.88 - fill) * 0.08, 0.01), 0.88);
        EXPECT_NEAR(manager->fillPercentage(), fill, 1e-9) << tick;
    }
    const auto instanceGate = holdNextInstanceAnswer("si-1");
    ASSERT_TRUE(waitUntil([&] { return machineServer.eventRequests().size() == 1; })) << "the build's events are held open";
    machineServer.sendToHeld(FakeBuildMachine::event("exitCode", "0"));
    ASSERT_TRUE(waitUntil([&] { return manager->step() == SimulatorRunStep::starting; }));
    // The end of the build lifts a low fill, here about 0.27, to 0.75. A fill already above that
    // stays, as the 0.9 in the test before shows.
    EXPECT_DOUBLE_EQ(manager->fillPercentage(), 0.75);
    ASSERT_TRUE(releaseWhenAsked(*instanceGate, 2));
    manager->stop();
}

TEST_F(SimulatorManagerTests, ADroppedManagerReleasesItsInstanceAndStopsThePage)
{
    streamNewInstance();
    // The client may have been stopped before, so only the increase counts. The record can be read
    // after the reset because the fixture shares it.
    const int stopsBefore = record->stops;
    manager.reset();
    EXPECT_GT(record->stops, stopsBefore);
    EXPECT_TRUE(waitUntil([&] { return backend.count("DELETE", "runtime/ios-instances/si-1") == 1; }));
}

TEST(SimulatorRunPlanTests, TheAssetNameKeepsWithinItsLimit)
{
    // The name uses the first 12 of these 64 characters.
    const QString fingerprint = QString(64, u'a');
    EXPECT_EQ(SimulatorRunPlan::assetName("shop", fingerprint), "shop-aaaaaaaaaaaa");
    const QString longNamespace = QString(120, u'n');
    const QString name = SimulatorRunPlan::assetName(longNamespace, fingerprint);
    // The namespace is cut and the fingerprint part kept whole: 107 characters, a dash and 12 more
    // make the limit of 120.
    EXPECT_EQ(name, QString(107, u'n') + "-aaaaaaaaaaaa");
    EXPECT_EQ(name.size(), 120);

    SimulatorRunPlan plan;
    // Blanks around the namespace are trimmed. One made of blanks alone gives no asset name,
    // instead of a name that begins with the dash.
    plan.assetNamespace = "  shop \n";
    plan.fingerprint = fingerprint;
    EXPECT_EQ(plan.expectedAssetName(), QString("shop-aaaaaaaaaaaa"));
    plan.assetNamespace = " ";
    EXPECT_FALSE(plan.expectedAssetName());
}

TEST(BuildLogRedactionTests, KnownValuesAndSecretLookingValuesAreBlanked)
{
    struct Case {
        QString line;
        QString blanked;
    };
    const QString blank = BuildLogRedaction::blank;
    // Covers known values, values after a secret-looking name, a header with its scheme word, and
    // a key recognised by its form. The last two rows must stay whole: a file name containing
    // Token is no setting, and a known value as short as 12345 would blank ordinary numbers.
    const std::vector<Case> cases{
        {"value shop-api-key-value here", "value " + blank + " here"},
        {"export STRIPE_SECRET=abc123", "export STRIPE_SECRET=" + blank},
        {R"("apiKey": "xyz-1")", R"("apiKey": ")" + blank + "\""},
        {"Authorization: Bearer abcdefgh12345678", "Authorization: " + blank + " " + blank},
        {"key sk-abcdefghijklmnopqrstuv end", "key " + blank + " end"},
        {"TokenStore.swift:12:5: error: nope", "TokenStore.swift:12:5: error: nope"},
        {"short 12345 stays", "short 12345 stays"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(BuildLogRedaction::redacted(row.line, {"shop-api-key-value", "12345"}), row.blanked) << row.line.toStdString();
}

// The store's stops and open requests, with managers that run against the
// same loopback services.
class SimulatorSessionStoreTests : public SimulatorManagerTests {
protected:
    // The services point at members of the fixture, so a store must not outlive the test body that
    // made it.
    SimulatorSessionStore::Store::Services services()
    {
        SimulatorSessionStore::Store::Services made;
        made.runningChats = &running;
        made.appState = &appState;
        // Project p1 owns chat-1 and chat-2; chat-3 belongs to no project, so stopping p1 must
        // leave it alone.
        made.chatsOfProject = [](const QString& projectID) {
            return projectID == "p1" ? QStringList{"chat-1", "chat-2"} : QStringList{};
        };
        made.releaseBuildMachine = [this](const QString& folder) { released.append(folder); };
        // Managers made for the store share the fixture's record, waits and crash list, so the
        // helpers above work for them too.
        made.makeManager = [this] { return makeManager(); };
        return made;
    }

    RunningChats running;
    AppState appState{true};
    QStringList released;
};

TEST_F(SimulatorSessionStoreTests, AChatWhoseAgentStartsATurnLosesItsRemoteRunButKeepsItsManager)
{
    SimulatorSessionStore::Store store(services());
    // The fixture's own manager is not used here, so the requests and waits that follow come from
    // the store's.
    manager.reset();
    SimulatorManager& chat = store.manager("chat-1");
    backend.enqueue("POST", "runtime/ios-instances", 200, instanceJson("si-1"));
    chat.start(target());
    ASSERT_TRUE(runOut(SimulatorManager::settleWait));
    ASSERT_TRUE(waitUntil([&] { return chat.phase() == SimulatorPhase::streaming; }));

    // Setting false first makes the next call a change from resting to running, the moment at
    // which the store stops the run.
    running.setRunning("chat-1", false);
    running.setRunning("chat-1", true);
    EXPECT_EQ(chat.phase(), SimulatorPhase::idle);
    EXPECT_FALSE(chat.instance());
    // The same object must come back, since a screen may still hold a reference to it.
    EXPECT_EQ(&store.manager("chat-1"), &chat);
    EXPECT_TRUE(waitUntil([&] { return backend.count("DELETE", "runtime/ios-instances/si-1") == 1; }));

    // The phase is set by hand to show that the end of a turn, unlike its start, leaves a run
    // alone.
    chat.setPhase(SimulatorPhase::paused);
    running.setRunning("chat-1", false);
    EXPECT_EQ(chat.phase(), SimulatorPhase::paused) << "a finished turn changes nothing";
}

TEST_F(SimulatorSessionStoreTests, AnOpenRequestReachesOnlyAChatOnScreenInAWindowInFront)
{
    SimulatorSessionStore::Store store(services());
    const SimulatorManager::Target first = target();
    const SimulatorManager::Target second = target("Kit");
    // Asking to open must not create a manager; manager() does that, and existingManager() only
    // looks.
    EXPECT_FALSE(store.openSimulator(first, "chat-1")) << "no manager";
    SimulatorManager& chat = store.manager("chat-1");
    EXPECT_FALSE(store.openSimulator(first, "chat-1")) << "no screen shows the chat";
    EXPECT_FALSE(chat.openRequest());
    // Each condition is met in turn: a manager, then a screen that shows the chat, then a window
    // in front. A refused request leaves nothing behind to be opened later.
    chat.addChatScreens(1);
    appState.setActive(false);
    EXPECT_FALSE(store.openSimulator(first, "chat-1")) << "no window in front";
    appState.setActive(true);
    EXPECT_TRUE(store.openSimulator(first, "chat-1"));
    // A newer request replaces the one not yet taken, so the second target is the one left.
    EXPECT_TRUE(store.openSimulator(second, "chat-1"));
    EXPECT_EQ(chat.openRequest(), second);
    EXPECT_EQ(chat.phase(), SimulatorPhase::idle) << "nothing starts here";
}

TEST_F(SimulatorSessionStoreTests, StoppingAProjectOrAChatForgetsItsManagers)
{
    SimulatorSessionStore::Store store(services());
    manager.reset();
    SimulatorManager* first = &store.manager("chat-1");
    SimulatorManager* other = &store.manager("chat-3");
    backend.enqueue("POST", "runtime/ios-instances", 200, instanceJson("si-1"));
    first->start(target());
    ASSERT_TRUE(runOut(SimulatorManager::settleWait));
    ASSERT_TRUE(waitUntil([&] { return first->phase() == SimulatorPhase::streaming; }));

    // chat-2 never had a manager and is passed over. Without a folder the managers go, but no
    // build machine is released.
    store.stopProjectSimulators("p1", std::nullopt);
    EXPECT_EQ(first->phase(), SimulatorPhase::idle);
    EXPECT_FALSE(store.existingManager("chat-1"));
    EXPECT_TRUE(released.isEmpty()) << "no folder, no build machine";
    EXPECT_TRUE(waitUntil([&] { return backend.count("DELETE", "runtime/ios-instances/si-1") == 1; }));

    // No manager of p1 is left by now, yet the folder alone is enough to release its build
    // machine.
    store.stopProjectSimulators("p1", studio);
    EXPECT_EQ(released, QStringList{studio});
    EXPECT_EQ(store.existingManager("chat-3"), other);
    // A chat without a manager is ignored.
    store.stopChatSimulator("unknown");
    store.stopChatSimulator("chat-3");
    EXPECT_FALSE(store.existingManager("chat-3"));
    // Once forgotten, the chat gets a manager again as soon as one is asked for.
    EXPECT_NE(&store.manager("chat-3"), nullptr);
}

} // namespace
} // namespace vosk
