/*
 * Runs the iOS pack's device install tool from the call to the link in the chat, with a fake
 * backend and a fake build machine. An install first reads the build settings on the machine, then
 * resolves the server project, creates a device build record, has the backend start the signed
 * build, follows that build's event stream and completes the record. Success leaves a link under
 * the chat's id, while failures and cancels must complete the record once and leave no link. The
 * tests script the answers in that order and then compare the requests, analytics events and
 * stores.
 */
#include "Core/Approvals/InstallLinkStore.h"
#include "Core/BuildMachines/DeviceInstallStore.h"
#include "Core/DeviceInstalls/DeviceInstallBuild.h"
#include "Core/DeviceInstalls/DeviceInstallLink.h"
#include "Core/Packs/IOSAppPack.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Templates/ProjectTemplateFiles.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Json/JsonText.h"
#include "Support/BuildMachineFixture.h"
#include "Support/PromptResources.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"

#include <QThread>

#include <memory>
#include <optional>

namespace vosk {
namespace {

using duzudevi::Json;
using testsupport::FakeBuildMachine;
using testsupport::runTask;

// What xcodebuild prints for a scheme with a single application. The bundle identifier and the
// version 3 reappear in the manifest sent to the backend.
const QByteArray appSettings =
    R"([{"target":"Shop","buildSettings":{"PLATFORM_NAME":"iphoneos","PRODUCT_TYPE":"com.apple.product-type.application",)"
    R"("PRODUCT_BUNDLE_IDENTIFIER":"com.example.shop","CURRENT_PROJECT_VERSION":"3","PRODUCT_NAME":"Shop"}}])";

// A signed-in person's chat "chat-1" in the project Studio, whose iOS app
// Shop (the app's own template) is built on a fake build machine and
// recorded on the fake backend.
class DeviceInstallLinkToolTests : public testing::BuildMachineFixture {
protected:
    // Sets up what every install needs: an app repository on disk, its repo type, the chat of the
    // call and the backend's usual answers.
    DeviceInstallLinkToolTests()
    {
        testsupport::initRepository(environment.temp, "projects/Studio/Shop");
        for (const TemplateFile& file : ProjectTemplateFiles::writeIOSApp("Shop"))
            environment.temp.writeFile("projects/Studio/Shop/" + file.path, file.data);
        RunConfigurationStore::setRepoType(RepoType::iOSApp, "Shop", studio);
        // Ties the call to its chat. The tool gets just the invocation id, and the link is later
        // looked up under chat-1.
        ToolCallThreads::registerCalls({"call-1"}, {std::nullopt, "chat-1", "chat-1"});
        // Standing answers serve each matching request that no queued answer takes, so a test
        // enqueues only the replies that differ.
        backend.setStandingAnswer("POST", "projects", {200, R"({"id":"sp-1"})"});
        backend.setStandingAnswer("POST", "projects/sp-1/device-builds", {200, R"({"id":"db-1","status":"created","install_url":""})"});
        // The exec id ex-9 is what later ties event streams and cancels to the signed build.
        backend.setStandingAnswer("POST", "device-builds/db-1/exec",
                                  {200, R"({"id":"db-1","status":"building","install_url":"","exec_id":"ex-9"})"});
    }
    // The call threads and the install links are shared by the whole process; a link left under
    // chat-1 would break the tests that expect none.
    ~DeviceInstallLinkToolTests() override
    {
        ToolCallThreads::remove({"call-1"});
        InstallLinkStore::shared().remove("chat-1");
        runTask(ProjectBuildMachines::remove(studio));
    }

    // Returns the task without waiting, so a test can cancel while the install is under way;
    // install runs the same call to its end.
    QCoro::Task<PackToolOutcome> startInstall(duzudevi::CancellationToken cancellation = {})
    {
        duzudevi::AgentTool tool;
        tool.name = DeviceInstallLink::toolName;
        tool.parameters = {{"repository", "Shop"}};
        tool.invocationID = "call-1";
        return pack.run(tool, duzudevi::AgentScope(studio), cancellation);
    }
    PackToolOutcome install() { return runTask(startInstall()); }

    // Counts the event requests for ex-9 only, which leaves out the stream of the settings
    // command.
    int signedBuildStreams() const
    {
        int streams = 0;
        for (const testsupport::HttpRequest& request : machineServer.eventRequests())
            streams += request.path.contains(u"/exec/ex-9/") ? 1 : 0;
        return streams;
    }

    // Scripts the machine's two event streams in the order an install opens them: build settings
    // first, signed build second.
    void scriptSettingsAndSignedBuild(const QByteArray& signedBuildEvents)
    {
        // The warning with its bracketed [x] comes before the JSON, so the settings must be found
        // in output that does not begin with them.
        machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", "warning: [x] ignored") +
                                           FakeBuildMachine::event("stdout", appSettings) + FakeBuildMachine::event("exitCode", "0")}});
        machineServer.enqueueEvents({200, {signedBuildEvents}});
    }

    tests::ScopedProjectsEnvironment environment;
    tests::ScopedPromptResources prompts;
    // Made from environment, so it has to stay declared after it.
    QString studio = environment.projectFolder("Studio");
    IOSAppPack pack;
};

// As in the app: the call comes on a tool batch's thread, and the chats and
// the install links answer only on the GUI thread.
TEST_F(DeviceInstallLinkToolTests, AnInstallCalledOnAToolBatchThreadOffersItsLinkFromTheGuiThread)
{
    scriptSettingsAndSignedBuild(FakeBuildMachine::event("exitCode", "0"));
    backend.enqueue("POST", "device-builds/db-1/complete", 200,
                    R"({"id":"db-1","status":"uploaded","install_url":"https://i.example/db-1"})");
    std::optional<PackToolOutcome> outcome;
    // install blocks the batch thread until the task ends, while the test's own thread stays free
    // to act as the GUI thread.
    std::unique_ptr<QThread> batch(QThread::create([&] { outcome = install(); }));
    batch->start();
    // Waiting this way keeps the GUI thread's event loop running. A plain QThread::wait would
    // block it, and the install could not get its answers from there.
    ASSERT_TRUE(testsupport::waitUntil([&] { return batch->isFinished(); }));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->success) << outcome->message.toStdString();
    const std::optional<InstallLinkStore::Link> link = InstallLinkStore::shared().link("chat-1");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->url, QUrl("https://i.example/db-1"));
}

TEST_F(DeviceInstallLinkToolTests, AnInstallRecordsSignsAndOffersTheLinkInTheChat)
{
    scriptSettingsAndSignedBuild(FakeBuildMachine::event("stdout", "Uploading") + FakeBuildMachine::event("exitCode", "0"));
    backend.enqueue("POST", "device-builds/db-1/complete", 200,
                    R"({"id":"db-1","status":"uploaded","install_url":"https://i.example/db-1","install_expires_at":"2030-01-01T00:00:00Z"})");
    const PackToolOutcome outcome = install();
    EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
    EXPECT_EQ(outcome.message, "Built, signed and uploaded Shop. Install on your registered iPhone: https://i.example/db-1\nThis is a "
                               "development-signed build, not an App Store release; Apple's device and provisioning limits still apply.");

    // Only the settings command goes to the machine as an exec of the app's own.
    ASSERT_EQ(machineServer.execs().size(), 1) << "the signed build is started by the backend, not by us";
    // Each argument is quoted on its own, and the project path is relative to the working
    // directory, so it includes the Studio folder.
    EXPECT_EQ(duzudevi::JsonText::parse(machineServer.execs()[0].body),
              (Json{{"command", "run"},
                    {"commandLine", "'xcodebuild' '-project' 'Studio/Shop/Shop.xcodeproj' '-scheme' 'Shop' '-configuration' "
                                    "'Debug' '-sdk' 'iphoneos' '-showBuildSettings' '-json'"},
                    {"cwd", "."},
                    {"timeoutSeconds", 600}}));
    // Compared as raw text, so the order of the keys matters too. The version stays a string, as
    // it is in the build settings.
    EXPECT_EQ(backend.requests("POST", "projects/sp-1/device-builds")[0].body,
              R"({"manifest":{"bundle_identifier":"com.example.shop","bundle_version":"3","title":"Shop"}})");
    const Json exec = duzudevi::JsonText::parse(backend.requests("POST", "device-builds/db-1/exec")[0].body);
    EXPECT_EQ(exec["xcode_instance_id"], "xi-1");
    EXPECT_EQ(exec["xcode_project"], "Studio/Shop/Shop.xcodeproj");
    EXPECT_EQ(backend.requests("POST", "device-builds/db-1/complete").size(), 1);
    // The server project's id is remembered under the Xcode project and scheme, which lets the
    // next install find it again.
    EXPECT_EQ(DeviceInstallStore::read(studio).repositories.at("Shop"),
              (std::vector<DeviceInstallEntry>{{"7", "Shop.xcodeproj/Shop", "sp-1"}}));

    const std::optional<InstallLinkStore::Link> link = InstallLinkStore::shared().link("chat-1");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->url, QUrl("https://i.example/db-1"));
    EXPECT_EQ(link->appName, "Shop");
    EXPECT_EQ(analytics.client().events("device_build_succeeded").size(), 1);

    // The second install checks the remembered project with a GET and goes on from there, so the
    // count of POSTs to projects stays at 1 over both installs.
    scriptSettingsAndSignedBuild(FakeBuildMachine::event("exitCode", "0"));
    backend.enqueue("GET", "projects/sp-1", 200, R"({"id":"sp-1"})");
    backend.enqueue("POST", "device-builds/db-1/complete", 200, R"({"id":"db-1","status":"uploaded","install_url":"https://i.example/2"})");
    EXPECT_TRUE(install().success);
    EXPECT_EQ(backend.count("POST", "projects"), 1) << "the second install reuses the server project";
}

TEST_F(DeviceInstallLinkToolTests, AFailedSignedBuildIsCancelledOnTheMachineAndReportedOnce)
{
    // A stream that ends with a nonzero exit code is a failed build. The code goes into the
    // message, and the stderr line is listed under the errors ahead of the full log.
    scriptSettingsAndSignedBuild(FakeBuildMachine::event("stderr", "error: signing failed") + FakeBuildMachine::event("exitCode", "65"));
    backend.enqueue("POST", "device-builds/db-1/complete", 200, R"({"id":"db-1","status":"failed","install_url":""})");
    const PackToolOutcome outcome = install();
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.message.startsWith("The signed device build failed (exit code 65).\n\nErrors:\nerror: signing failed\n\nBuild log:\n"))
        << outcome.message.toStdString();
    const QList<testsupport::HttpRequest> completions = backend.requests("POST", "device-builds/db-1/complete");
    ASSERT_EQ(completions.size(), 1);
    // The record is completed as failed, not left open, and with a single request.
    EXPECT_EQ(duzudevi::JsonText::parse(completions[0].body)["status"], "failed");
    // The exec is cancelled on the machine even though its exit code has already arrived.
    EXPECT_EQ(machineServer.cancels().size(), 1);
    EXPECT_FALSE(InstallLinkStore::shared().link("chat-1"));
    const auto failed = analytics.client().events("device_build_failed");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].properties.value("stage"), "build_device_install");
    EXPECT_EQ(failed[0].properties.value("has_install_url"), false);
}

TEST_F(DeviceInstallLinkToolTests, ACancelWhileTheSignedBuildRunsCancelsItsExecAndFailsTheRecordOnce)
{
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", appSettings) + FakeBuildMachine::event("exitCode", "0")}});
    // No exit code is scripted, so the signed build is still running when the test cancels it.
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", "Signing", 1)}, false, true});
    backend.enqueue("POST", "device-builds/db-1/complete", 200, R"({"id":"db-1","status":"failed","install_url":""})");
    const duzudevi::CancellationToken cancellation;
    // The token is passed by value, yet cancelling the test's copy below stops the install, so
    // copies share one state.
    QCoro::Task<PackToolOutcome> running = startInstall(cancellation);
    // Waits until the signed build's stream is open; cancelling earlier would hit the settings
    // step, where there is no ex-9 to cancel.
    ASSERT_TRUE(testsupport::waitUntil([&] { return signedBuildStreams() == 1; }));
    cancellation.cancel();
    const PackToolOutcome outcome = runTask(std::move(running));
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, "Device install build cancelled.");
    const QList<testsupport::HttpRequest> completions = backend.requests("POST", "device-builds/db-1/complete");
    ASSERT_EQ(completions.size(), 1);
    // The same sentence goes to the caller and into the record, so the backend can tell a
    // cancelled build from one that broke.
    EXPECT_EQ(duzudevi::JsonText::parse(completions[0].body),
              (Json{{"status", "failed"}, {"error_message", "Device install build cancelled."}}));
    // The cancel may reach the machine after the outcome is returned, so it is waited for. Each
    // one that arrives must name the signed build and not the settings command.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !machineServer.cancels().isEmpty(); }));
    for (const testsupport::HttpRequest& cancel : machineServer.cancels())
        EXPECT_TRUE(cancel.path.endsWith(u"/exec/ex-9/cancel")) << cancel.path.toStdString();
    EXPECT_TRUE(analytics.client().events("device_build_failed").isEmpty()) << "a cancelled call reports no failure";
}

TEST_F(DeviceInstallLinkToolTests, AStartWithoutAnExecIdLeavesTheMachineForTheNextInstall)
{
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", appSettings) + FakeBuildMachine::event("exitCode", "0")}});
    // Queued for one request only, so it takes precedence over the standing answer here and the
    // second install gets ex-9 again. The status says building, but the empty id leaves no exec to
    // follow or cancel.
    backend.enqueue("POST", "device-builds/db-1/exec", 200, R"({"id":"db-1","status":"building","install_url":"","exec_id":""})");
    backend.enqueue("POST", "device-builds/db-1/complete", 200, R"({"id":"db-1","status":"failed","install_url":""})");
    const PackToolOutcome outcome = install();
    EXPECT_EQ(outcome.message, "The Tarnwick backend sent a response the app could not read.");
    // The record already exists at this point, so it still has to be completed, as failed.
    EXPECT_EQ(backend.requests("POST", "device-builds/db-1/complete").size(), 1);
    // With no id to cancel by, the whole machine is given back, so a build that may be running
    // cannot get in the way of the next install.
    EXPECT_TRUE(testsupport::waitUntil([&] { return backend.count("DELETE", "runtime/xcode-instances/xi-1") == 1; }));

    scriptSettingsAndSignedBuild(FakeBuildMachine::event("exitCode", "0"));
    backend.enqueue("GET", "projects/sp-1", 200, R"({"id":"sp-1"})");
    backend.enqueue("POST", "device-builds/db-1/complete", 200, R"({"id":"db-1","status":"uploaded","install_url":"https://i.example/3"})");
    EXPECT_TRUE(install().success);
    // One machine for each of the two installs; reusing the first would leave the count at 1.
    EXPECT_EQ(backend.count("POST", "runtime/xcode-instances"), 2) << "the next install starts on a fresh machine";
}

TEST_F(DeviceInstallLinkToolTests, NothingIsRecordedBeforeTheSchemeAndTheServerProjectCheckOut)
{
    // Swaps the closing brackets of the settings for a second application target, giving a scheme
    // that builds both Shop and Other.
    const QByteArray twoApps = QByteArray(appSettings).replace(
        "}}]", R"(}},{"target":"Other","buildSettings":{"PRODUCT_TYPE":"com.apple.product-type.application"}}])");
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", twoApps) + FakeBuildMachine::event("exitCode", "0")}});
    EXPECT_EQ(install().message, "The selected scheme must build only the application Shop. Pass the app's scheme.");
    // The scheme is checked before the backend is asked for a project, so a refused scheme leaves
    // nothing behind on the server.
    EXPECT_EQ(backend.count("POST", "projects"), 0);

    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", appSettings) + FakeBuildMachine::event("exitCode", "0")}});
    // Takes precedence over the standing success for this one request, so the install stops after
    // the scheme check and before a device build is recorded.
    backend.enqueue("POST", "projects", 503, R"({"detail":"Projects are resting."})");
    const QString unresolved = install().message;
    EXPECT_TRUE(unresolved.startsWith("The Tarnwick backend failed (HTTP 503)")) << unresolved.toStdString();
    EXPECT_EQ(backend.count("POST", "projects/sp-1/device-builds"), 0);
    const auto failed = analytics.client().events("device_build_failed");
    // Two failures by now: index 0 belongs to the refused scheme, index 1 to the project that
    // could not be resolved.
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed[1].properties.value("stage"), "resolve_project");

    DeviceInstallProject project;
    // Calls the build directly with an account other than the signed-in one. It must stop with a
    // reason saying that it did not run, apart from the message for the person.
    const BuildJobOutcome otherAccount = runTask(DeviceInstallBuild::run(newMachine(), project, snapshot(), "8", {}));
    EXPECT_EQ(otherAccount.failureMessage, QString("The Tarnwick account changed. Retry from the intended account."));
    EXPECT_EQ(otherAccount.notRunReason, QString("not_run"));
}

TEST_F(DeviceInstallLinkToolTests, TheSchemaOffersTheRepositoryOnlyWhenThereIsAChoice)
{
    // The project's own folder is the only choice, so the schema does not mention a repository.
    EXPECT_FALSE(DeviceInstallLink::definition({"."})["input_schema"]["properties"].contains("repository"));
    const Json both = DeviceInstallLink::definition({".", "Kit"})["input_schema"];
    EXPECT_EQ(both["properties"]["repository"]["enum"], Json::array({".", "Kit"}));
    EXPECT_EQ(both["properties"]["repository"]["description"], "The iOS app to install. Left out, the project's own.");
    // With "." among the choices, leaving the argument out has a meaning, so nothing is required.
    EXPECT_EQ(both["required"], Json::array());
    // Here the project folder is not itself a choice. There is no default to fall back on, so the
    // repository becomes required even with a single entry.
    EXPECT_EQ(DeviceInstallLink::definition({"Kit"})["input_schema"]["required"], Json::array({"repository"}));
}

} // namespace
} // namespace vosk
