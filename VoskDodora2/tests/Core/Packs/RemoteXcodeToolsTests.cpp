/*
 * Calls the pack's Xcode tools and checks both ends: the message the agent gets back, and the
 * syncs and execs the fake machine recorded. The fixture lays out a tagged repository on disk, and
 * the project's machine is removed again when the fixture ends. Replies are queued on the fake
 * before the call that uses them. The second test makes several calls in a row on one machine, so
 * its counts depend on the order of the steps.
 */
#include "Core/Packs/IOSAppPack.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Json/JsonText.h"
#include "Support/BuildMachineFixture.h"
#include "Support/PromptResources.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "GitCommandLine.h"

namespace vosk {
namespace {

using duzudevi::Json;
using testsupport::FakeBuildMachine;
using testsupport::runTask;

// The iOS pack's Xcode tools of a signed-in person, run on the project's
// build machine (a fake one on loopback).
class RemoteXcodeToolsTests : public testing::BuildMachineFixture {
protected:
    RemoteXcodeToolsTests()
    {
        // Set first, because the tag below is stored under this project root.
        studio = environment.projectFolder("Studio");
        testsupport::initRepository(environment.temp, "projects/Studio/Shop");
        // Shop.xcodeproj sits at the repository's top, so the build request can name it as
        // Studio/Shop/Shop.xcodeproj. The Swift file gives the sync a source to carry.
        environment.temp.writeFile("projects/Studio/Shop/Shop.xcodeproj/project.pbxproj", "// !$*UTF8*$!\n");
        environment.temp.writeFile("projects/Studio/Shop/Shop/main.swift", "print(1)\n");
        RunConfigurationStore::setRepoType(RepoType::iOSApp, "Shop", studio);
    }
    // Waits for the removal while the environment and the pack still exist, since members are
    // destroyed after this body has run.
    ~RemoteXcodeToolsTests() override { runTask(ProjectBuildMachines::remove(studio)); }

    // Waits for the pack's task and returns its outcome. The scope is the whole project folder,
    // not the repository, so a call has to name Shop in its parameters.
    PackToolOutcome run(const QString& name, const Json& parameters)
    {
        duzudevi::AgentTool tool;
        tool.name = name;
        tool.parameters = parameters;
        tool.invocationID = "call-1";
        return runTask(pack.run(tool, duzudevi::AgentScope(studio), {}));
    }

    // Members are built in this order and destroyed in reverse, so the pack is created after the
    // projects environment and goes before it.
    tests::ScopedProjectsEnvironment environment;
    tests::ScopedPromptResources prompts;
    QString studio;
    IOSAppPack pack;
};

TEST_F(RemoteXcodeToolsTests, XcodeBuildBuildsOnTheProjectsMachine)
{
    // No reply is queued here, so the fake's default answer has to count as a successful build.
    const PackToolOutcome built = run("xcode_build", {{"repository", "Shop"}, {"scheme", "Shop"}});
    EXPECT_TRUE(built.success) << built.message.toStdString();
    EXPECT_EQ(built.message, "Built Shop (Shop) for the simulator on the project's build machine. Nothing was run: the "
                             "user's Run runs it.");
    // An assertion that stops the test, because the next line reads the first exec.
    ASSERT_EQ(machineServer.execs().size(), 1);
    const Json body = duzudevi::JsonText::parse(machineServer.execs()[0].body);
    EXPECT_EQ(body["xcodebuild"]["project"], "Studio/Shop/Shop.xcodeproj");
    EXPECT_EQ(body["xcodebuild"]["scheme"], "Shop");
    // Synced files are keyed by their path from the folder above the project, so the project's own
    // name, Studio, comes first.
    const FakeBuildMachine::SyncBody sync = FakeBuildMachine::parseSync(machineServer.syncs()[0].body);
    EXPECT_EQ(sync.payloads.value("Studio/Shop/Shop/main.swift"), "print(1)\n");
    EXPECT_EQ(analytics.client().events("xcode_build_started")[0].properties.value("local"), false);
}

TEST_F(RemoteXcodeToolsTests, XcodeRunCommandRunsOnTheSameMachine)
{
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", "Xcode 16.2") + FakeBuildMachine::event("exitCode", "0")}});
    const PackToolOutcome ran = run("xcode_run_command", {{"command", "xcodebuild -version"}, {"cwd", "Shop"}});
    EXPECT_TRUE(ran.success);
    EXPECT_EQ(ran.message, "Exit code 0.\n\nXcode 16.2");
    const Json body = duzudevi::JsonText::parse(machineServer.execs()[0].body);
    // The cwd Shop, relative to the project, is sent as Studio/Shop. The call gave no timeout, so
    // the 600 seconds are the tool's default.
    EXPECT_EQ(body, (Json{{"command", "run"}, {"commandLine", "xcodebuild -version"}, {"cwd", "Studio/Shop"}, {"timeoutSeconds", 600}}));

    // Error output reaches the message just as standard output does, and an exit code other than 0
    // makes the call a failure.
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stderr", "no such file") + FakeBuildMachine::event("exitCode", "2")}});
    const PackToolOutcome failed = run("xcode_run_command", {{"command", "cat x"}, {"sync", false}});
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, "Exit code 2.\n\nno such file");
    // Still one sync, from the first command, since the second passed sync as false. One request
    // for an instance served both commands.
    EXPECT_EQ(machineServer.syncs().size(), 1);
    EXPECT_EQ(backend.count("POST", "runtime/xcode-instances"), 1);

    // Written before a call that leaves sync on, so the settings file goes along and the message
    // has to end with the note about it.
    environment.temp.writeFile("projects/Studio/Shop/.env", "API_KEY=1\n");
    const PackToolOutcome withSettings = run("xcode_run_command", {{"command", "ls"}});
    EXPECT_TRUE(withSettings.message.endsWith("the build machine received this project's .env, .env.* and .xcconfig "
                                              "files, which may hold keys, so that the build has its settings."))
        << withSettings.message.toStdString();
}

} // namespace
} // namespace vosk
