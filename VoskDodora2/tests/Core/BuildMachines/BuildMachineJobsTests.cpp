/*
 * Runs build jobs from the queue to the outcome against a fake machine server and a fake backend.
 * ProjectBuildMachine runs queued jobs one after another; RemoteBuildJob syncs the snapshot, asks
 * for an upload slot, starts the build and reads its events; ProjectBuildMachines keeps machines
 * by project folder; RemoteXcodeBuild turns the outcome into text. The tests queue server answers
 * first and then count requests, so the order of the queued answers matters. Machines reached
 * through the registry outlive the call that made them, so those tests remove them at the end.
 */
#include "Core/BuildMachines/RemoteBuildJob.h"
#include "Core/BuildMachines/RemoteXcodeBuild.h"
#include "Json/JsonText.h"
#include "Support/BuildMachineFixture.h"

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QUuid>

namespace vosk {
namespace {

using duzudevi::Json;
using testsupport::FakeBuildMachine;
using testsupport::runTask;
using namespace std::chrono_literals;

class BuildMachineJobsTests : public testing::BuildMachineFixture {
protected:
    // The least a build needs: a project, a scheme, the snapshot and the name its product is
    // uploaded under. That name is also what tells a repeated build from a new one.
    RemoteBuildJob::Request buildRequest(const QString& assetName = "asset-1")
    {
        RemoteBuildJob::Request request;
        request.arguments.project = "App/App.xcodeproj";
        request.arguments.scheme = "App";
        request.snapshot = snapshot();
        request.assetName = assetName;
        return request;
    }
    BuildJobOutcome build(const std::shared_ptr<ProjectBuildMachine>& machine, RemoteBuildJob::Request request)
    {
        // The job captures the request by value, because it runs later from the queue, when the
        // caller's own copy may be gone.
        ProjectBuildMachine::Job job = [request](std::shared_ptr<ProjectBuildMachine> on, duzudevi::CancellationToken token) {
            return RemoteBuildJob::run(std::move(on), request, std::move(token));
        };
        return runTask(machine->enqueue(job, {}));
    }
};

// The gate and the name are taken by value, so the coroutine's frame keeps them while it waits.
// The order list is a bare pointer and has to outlive the job.
QCoro::Task<BuildJobOutcome> waitThenFinish(std::shared_ptr<duzudevi::FirstOutcome<bool>> gate, QStringList* order, QString name)
{
    const QFuture<bool> opened = gate->future();
    co_await opened;
    order->append(name);
    co_return BuildJobOutcome::finished(0, {});
}

TEST_F(BuildMachineJobsTests, JobsRunInQueueOrderAndACancelledOneNeverRuns)
{
    const auto machine = newMachine();
    QStringList order;
    auto firstGate = std::make_shared<duzudevi::FirstOutcome<bool>>();
    // This gate is settled from the start, so the second and third jobs could finish at once. What
    // holds them back is the queue alone.
    auto open = std::make_shared<duzudevi::FirstOutcome<bool>>();
    open->settle(true);
    const auto job = [&order](std::shared_ptr<duzudevi::FirstOutcome<bool>> gate, QString name) {
        return ProjectBuildMachine::Job([gate, &order, name](std::shared_ptr<ProjectBuildMachine>, duzudevi::CancellationToken) {
            return waitThenFinish(gate, &order, name);
        });
    };
    duzudevi::CancellationToken secondCancellation;
    auto first = machine->enqueue(job(firstGate, "first"), {});
    auto second = machine->enqueue(job(open, "second"), secondCancellation);
    auto third = machine->enqueue(job(open, "third"), {});
    // The running job counts as pending too, so three are reported and not two.
    EXPECT_EQ(machine->pendingJobs(), 3);
    secondCancellation.cancel();
    // The condition is never true, so this simply lets the event loop run for 20 ms. A job that
    // overtook the first would have written its name by then.
    testsupport::waitUntil([] { return false; }, 20ms);
    EXPECT_TRUE(order.isEmpty());
    firstGate->settle(true);
    EXPECT_TRUE(runTask(std::move(first)).success);
    // The cancelled job still answers its caller, with the cancelled outcome, and its name never
    // reaches the list.
    EXPECT_EQ(runTask(std::move(second)), BuildJobOutcome::cancelled());
    EXPECT_TRUE(runTask(std::move(third)).success);
    EXPECT_EQ(order, (QStringList{"first", "third"}));
    EXPECT_EQ(machine->pendingJobs(), 0);
}

TEST_F(BuildMachineJobsTests, ABuildSendsTheXcodebuildJobAndIsNotRepeatedForTheSameAsset)
{
    const auto machine = newMachine();
    RemoteBuildJob::Request request = buildRequest();
    request.arguments.xcodeVersion = "16.2";
    request.arguments.env = QStringList{"A=1"};
    // With rebuilds off, an asset name the machine has already built is enough to skip the work,
    // which the second build below relies on.
    request.rebuilds = false;
    std::vector<ProjectBuildMachine::Phase> phases;
    request.phase = [&phases](ProjectBuildMachine::Phase phase) { phases.push_back(phase); };

    EXPECT_EQ(build(machine, request), BuildJobOutcome::finished(0, {"Build succeeded"}));
    EXPECT_EQ(machine->lastBuiltAssetName(), QString("asset-1"));
    ASSERT_EQ(machineServer.execs().size(), 1);
    EXPECT_EQ(duzudevi::JsonText::parse(machineServer.execs()[0].body),
              (Json{{"command", "xcodebuild"},
                    {"xcodebuild", {{"sdk", "iphonesimulator"}, {"project", "App/App.xcodeproj"}, {"scheme", "App"}}},
                    {"signedUploadUrl", "https://up.example/a"},
                    {"env", {"A=1"}}}));
    EXPECT_EQ(duzudevi::JsonText::parse(backend.requests("POST", "runtime/assets")[0].body), (Json{{"name", "asset-1"}}));
    EXPECT_EQ(phases, (std::vector{ProjectBuildMachine::Phase::syncing, ProjectBuildMachine::Phase::building}));
    // The Xcode version is chosen once for the machine. The later build with the same version
    // sends no second request.
    EXPECT_EQ(machineServer.requests("/xcode").size(), 1);

    // The same asset again: the outcome comes back without another sync. Turning rebuilds on below
    // starts the build afresh although the name is known.
    EXPECT_EQ(build(machine, request), BuildJobOutcome::alreadyBuilt());
    EXPECT_EQ(machineServer.syncs().size(), 1);
    request.rebuilds = true;
    build(machine, request);
    EXPECT_EQ(machineServer.execs().size(), 2);
    EXPECT_EQ(machineServer.requests("/xcode").size(), 1);
}

TEST_F(BuildMachineJobsTests, RefusedStartsAreRetriedThenTheJobMovesToAFreshMachineOnce)
{
    const auto machine = newMachine();
    // One refusal, then the server's normal answer. The job waits 2 s and syncs again before its
    // second start, hence two syncs for one build.
    machineServer.enqueueExec({503, R"({"error":"warming up"})"});
    EXPECT_TRUE(build(machine, buildRequest()).success);
    EXPECT_EQ(logger->eventsWithAction("xcode_build_start")[0].message, "Build failed to start (attempt 1/3)");
    EXPECT_EQ(*slept, (std::vector<std::chrono::milliseconds>{2s}));
    EXPECT_EQ(machineServer.syncs().size(), 2);

    slept->clear();
    logger->clear();
    // Six refusals use up three attempts on the first machine and three on the fresh one. There is
    // no wait after the last attempt on a machine, so the six starts come with four sleeps.
    for (int index = 0; index < 6; ++index)
        machineServer.enqueueExec({503, "{}"});
    const BuildJobOutcome gaveUp = build(machine, buildRequest("asset-2"));
    EXPECT_EQ(gaveUp.notRunReason, QString("machine_unavailable"));
    EXPECT_EQ(logger->eventsWithAction("xcode_build_start").size(), 6);
    EXPECT_EQ(slept->size(), 4u);
    // Both machines are given back. The fake backend gives them the same id, so the count of 2
    // stands for two machines.
    EXPECT_TRUE(testsupport::waitUntil([this] { return backend.count("DELETE", "runtime/xcode-instances/xi-1") == 2; }));
}

TEST_F(BuildMachineJobsTests, AMissingProjectMovesToAFreshMachineOnceAndAFailedUploadSlotStops)
{
    const auto machine = newMachine();
    const QByteArray missing = FakeBuildMachine::event("stderr", "error: 'App/App.xcodeproj' does not exist")
        + FakeBuildMachine::event("exitCode", "65");
    // The missing project is reported twice: once on the first machine, which makes the job move,
    // and once on the fresh one, where the failure is final and its exit code is kept.
    machineServer.enqueueEvents({200, {missing}});
    machineServer.enqueueEvents({200, {missing}});
    const BuildJobOutcome failed = build(machine, buildRequest());
    EXPECT_EQ(failed.exitCode, 65);
    EXPECT_EQ(machineServer.execs().size(), 2);
    // A failed build leaves no asset name behind, so the next request for it is not taken as
    // already built.
    EXPECT_FALSE(machine->lastBuiltAssetName());

    // Two refusals are queued, so that asking a second time for the upload slot meets the same
    // answer.
    backend.enqueue("POST", "runtime/assets", 401, "{}");
    backend.enqueue("POST", "runtime/assets", 401, "{}");
    const BuildJobOutcome noSlot = build(machine, buildRequest());
    EXPECT_EQ(noSlot.notRunReason, QString("upload_unavailable"));
    EXPECT_EQ(noSlot.failureMessage,
              QString("Could not prepare the build's upload: Sign in to your Tarnwick account in Accounts to build and run apps."));
}

TEST_F(BuildMachineJobsTests, TheRegistryKeepsAMachineWhileItsFoldersOnlyGrow)
{
    project.makeFolder("Kit");
    project.makeFolder("Other");
    const auto scope = [this](QStringList used) {
        return *BuildLayout::make(duzudevi::AgentScope(project.filePath("App"), used, std::nullopt, false));
    };
    const auto first = ProjectBuildMachines::machine(scope({}));
    EXPECT_EQ(ProjectBuildMachines::machine(scope({})), first);
    // Adding Kit to the folders keeps the machine, and from here on Kit belongs to its folders.
    EXPECT_EQ(ProjectBuildMachines::machine(scope({project.filePath("Kit")})), first);
    // The sync gives the machine an instance, so that there is one to delete when the machine is
    // replaced. An empty result means that it did not fail.
    ASSERT_FALSE(runTask(first->syncProject(std::nullopt, {}, {})));
    // This scope has Other but no longer has Kit, so the folders did not just grow. A new machine
    // takes over and the old one loses its instance.
    const auto second = ProjectBuildMachines::machine(scope({project.filePath("Other")}));
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->instance());
    EXPECT_TRUE(testsupport::waitUntil([this] { return backend.count("DELETE", "runtime/xcode-instances/xi-1") == 1; }));

    // The folder is spelled in a roundabout way and must still find the machine. The second
    // machine is still held by this test, so the comparison below cannot be misled by a reused
    // address.
    runTask(ProjectBuildMachines::remove(project.filePath("App/../App")));
    EXPECT_NE(ProjectBuildMachines::machine(scope({project.filePath("Other")})), second);
    // Removing a folder that has no machine has to finish as well, without an error.
    runTask(ProjectBuildMachines::remove(project.filePath("Nothing")));
    runTask(ProjectBuildMachines::remove(project.filePath("App")));
}

TEST_F(BuildMachineJobsTests, ACommandRunSendsItsBodyAndAFailedStartIsAnOutcome)
{
    ProjectBuildMachines::Command command;
    command.commandLine = "swift --version";
    command.workingDirectory = "App";
    command.timeoutSeconds = 30;
    EXPECT_EQ(runTask(ProjectBuildMachines::runCommand(layout(), command, snapshot(), {})),
              BuildJobOutcome::finished(0, {"Build succeeded"}));
    EXPECT_EQ(duzudevi::JsonText::parse(machineServer.execs()[0].body),
              (Json{{"command", "run"}, {"commandLine", "swift --version"}, {"cwd", "App"}, {"timeoutSeconds", 30}}));
    EXPECT_EQ(machineServer.syncs().size(), 1);

    command.environment = {"A=1"};
    // A start refused with 500 is final: one start is logged and nothing is retried, unlike the
    // 503 of a machine that is warming up.
    machineServer.enqueueExec({500, "{}"});
    // No snapshot is passed, so the command runs on the files already there and the number of
    // syncs stays at 1.
    const BuildJobOutcome refused = runTask(ProjectBuildMachines::runCommand(layout(), command, std::nullopt, {}));
    EXPECT_EQ(refused.notRunReason, QString("start_failed"));
    EXPECT_EQ(refused.failureMessage, QString("Build machine build failed: Build start failed: HTTP 500 — {}"));
    EXPECT_EQ(logger->eventsWithAction("xcode_run_start").size(), 1);
    // The environment is sent once it is set. The first body above has no such key at all.
    EXPECT_EQ(duzudevi::JsonText::parse(machineServer.execs()[1].body)["env"], Json({"A=1"}));
    EXPECT_EQ(machineServer.syncs().size(), 1);
    runTask(ProjectBuildMachines::remove(project.filePath("App")));
}

TEST_F(BuildMachineJobsTests, TheXcodeBuildToolTextOfARemoteBuild)
{
    XcodeBuildArguments arguments;
    arguments.project = "App.xcodeproj";
    arguments.scheme = "App";
    EXPECT_TRUE(RemoteXcodeBuild::isAvailable());
    // This settings file is what brings the notice about keys into the text below.
    project.writeFile("App/.env", "KEY=1");
    // The app remembers the chats told for its whole life, so each run of this test is another chat.
    const QString chat = QUuid::createUuid().toString();
    const RemoteXcodeBuild::Result built = runTask(RemoteXcodeBuild::build(layout(), arguments, "App", chat, {}));
    EXPECT_TRUE(built.success);
    EXPECT_EQ(built.text, "Built App (App) for the simulator on the project's build machine. Nothing was run: the user's Run "
                          "runs it.\n\nTell the user: the build machine received this project's .env, .env.* and .xcconfig "
                          "files, which may hold keys, so that the build has its settings.");
    // The tool was given a path from the app's own folder, but the machine sees the folder above
    // it, so the project is sent as "App/App.xcodeproj".
    EXPECT_EQ(duzudevi::JsonText::parse(machineServer.execs()[0].body)["xcodebuild"]["project"], "App/App.xcodeproj");

    // The same error arrives twice, as compilers often print it, and is listed once in the text.
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stderr", "main.swift:1: error: nope") +
                                       FakeBuildMachine::event("stderr", "main.swift:1: error: nope") +
                                       FakeBuildMachine::event("exitCode", "65")}});
    const RemoteXcodeBuild::Result failed = runTask(RemoteXcodeBuild::build(layout(), arguments, "App", chat, {}));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.text, "The build of App failed.\n\nErrors:\nmain.swift:1: error: nope\n");
    runTask(ProjectBuildMachines::remove(project.filePath("App")));
}

} // namespace
} // namespace vosk
